// The multiplayer screens: the server list pages, connecting, the ranking of the network players, the results
// table, one player's results and the hall of fame.
#pragma once

#include <string>
#include <vector>

#include "menus/iscreen_records.h"

struct NetGameEntry;
struct NetPlayer;

// One row of a results table: three texts and their STRING elements (each possibly missing).
struct iScreenResultRow {
    std::string place, label, number;
    iScrStringElement* placeElement = nullptr;
    iScrStringElement* nameElement = nullptr;
    iScrStringElement* numberElement = nullptr;

    void set(const char* place, const char* label, const char* number);
    void show();
};

constexpr int iscreenResultRows = 10;
// The results table, the player table and the hall of fame.
extern iScreenResultRow iscreen_results_table[iscreenResultRows];
extern iScreenResultRow iscreen_player_table[iscreenResultRows];
extern iScreenResultRow iscreen_hall_table[iscreenResultRows];
// The game type of the hall of fame shown last.
extern int iscreen_hall_type;

// The first entry of the shown server page (null: none).
extern NetGameEntry* iscreen_server_head;

// The ranking: the players and their scores, rebuilt at every call.
extern std::vector<NetPlayer*> iscreen_sorted_players;
extern std::vector<double> iscreen_sorted_scores;

// Binds the three tables to "MultiGame Results screen", "MultiGame Results screen 2" and "HallOfFame screen"
// (missing elements stay unbound).
void iscreen_make_result_tables();

void iscreen_show_servers(int internet);
// The list's first page: the head back on the list's first entry, then shown.
void iscreen_show_first_servers(int internet);
void iscreen_search_servers(int internet);
void iscreen_servers_prev_page(int internet);
void iscreen_servers_next_page(int internet);
// Attaches to the selected row's server through `iscreenNetInit`: event line 2 when attached, else 1.
void iscreen_connect_server();
// What the server lists show under their rows ("NetStateStr") after a connect by the reason `net_game_end`
// gives (empty for NET_END_NONE), in the edition's language; and putting a text there.
const char* iscreen_connect_state_text(int end);
void iscreen_show_connect_state(const char* text);
// The attach and log-in of the game (NetInit), set by the network game's start as the program starts; tests
// replace it. While null nothing attaches. A link to code: the program reset leaves it.
extern int (*iscreenNetInit)(NetGameEntry* entry);

void iscreen_sort_players(int byType);
void iscreen_show_results();
void iscreen_show_player_results(int row);
void iscreen_show_hall_of_fame(int gameType);

// A value in time form: "h:m:s", or "-" for 0.
std::string iscreen_time_text(int seconds);
// Forgets the pages, tables and ranking.
void iscreen_multiplayer_reset();
