// The parameter screens of the network game types: their slots bound to the script's objects, read into and
// shown from the game-parameter record, locked and unlocked, and the game name of the current type.
#pragma once

#include <cstdint>
#include <vector>

#include "lib/zurur/xreader.h"
#include "menus/iscreen_records.h"

constexpr int iscreenGameTypes = 5;

// One parameter: a number typed into STRING elements (kind 0) or a trigger state (kind 1).
struct iScreenParamSlot {
    int32_t kind = 0;
    std::vector<iScrListItem*> objects;  // the STRING elements (kind 0) or the triggers (kind 1)

    int value() const;
    void set_value(int value);
    void lock();
    void unlock();
};

struct iScreenParamScreen {
    std::vector<iScreenParamSlot> slots;
};

// The five parameter screens, by game type (empty until built).
extern iScreenParamScreen iscreen_param_screens[iscreenGameTypes];
// The game type the menus show (0 to 4).
extern int32_t iscreen_game_type;

// Builds the five tables from "Game Params 0" to "Game Params 4"; a missing screen or object fails with its
// fatal record ("iMP_Screen not found...", "iObject not found...").
XLoadStatus iscreen_make_game_param_tables();
// Forgets the tables.
void iscreen_free_game_param_tables();
// The screen of the current type into net_game_params, and back.
void iscreen_read_game_params();
void iscreen_show_game_params();
// Option 13 + the current type's text into option 18.
void iscreen_show_game_name();
void iscreen_lock_game_params();
void iscreen_unlock_game_params();
// The quants a town stay may last in a network game: (time trigger state + 1) x 1200.
int iscreen_town_time_limit();
