// The multiplayer screens: server pages, connecting, player ranking, results and the hall of fame.
#include "menus/iscreen_multiplayer.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/language_flags.h"
#include "menus/iscreen_events.h"
#include "menus/iscreen_game.h"
#include "menus/iscreen_game_commands.h"
#include "menus/iscreen_options.h"
#include "menus/iscreen_params.h"
#include "network/net_connect.h"
#include "network/net_connection.h"
#include "network/net_game_list.h"
#include "network/net_game_params.h"
#include "network/net_players.h"
#include "network/net_top_list.h"

// Fills the menu screens of a network game: the paged server list with its connect state, the
// ranking, one player's results and the hall of fame. Data flow from the network lists into STRING
// elements that are looked up by screen and element name, and a missing element is passed over.
// The three result tables keep their element pointers, so iscreen_make_result_tables has to run
// before showing a row has any effect. Paging and connecting share iscreen_server_head. The
// ranking built by iscreen_sort_players stays behind for iscreen_show_player_results, which does
// not sort again.
iScreenResultRow iscreen_results_table[iscreenResultRows];
iScreenResultRow iscreen_player_table[iscreenResultRows];
iScreenResultRow iscreen_hall_table[iscreenResultRows];
int iscreen_hall_type = 0;
NetGameEntry* iscreen_server_head = nullptr;
std::vector<NetPlayer*> iscreen_sorted_players;
std::vector<double> iscreen_sorted_scores;
int (*iscreenNetInit)(NetGameEntry* entry) = nullptr;

namespace {

// Showing and paging both count with this number, so neighbouring pages neither overlap nor leave
// out a server.
constexpr int pageRows = 5;
// Characters without the terminator: the text buffer of a server row must hold one byte more.
constexpr int serverNameMax = 36;

const char* serverScreen(int internet) { return internet ? "iSearch server screen" : "Search server screen"; }

// The STRING element of that name on the screen, or null.
iScrStringElement* stringElement(iScrScreen* s, const std::string& name) {
    // A null screen is accepted, so callers can pass the result of a screen lookup straight in.
    if (!s)
        return nullptr;
    const iScrListItem* item = s->find(name.c_str());
    iScrStringElement* found = nullptr;
    if (!item)
        return nullptr;
    // The name lookup gives a plain list item that may be of another type. The item is therefore
    // matched by address among the screen's elements, and its kind is checked before the cast to a
    // STRING element.
    iscreen_each<iScrObject>(s->objects, [&](iScrObject* o) {
        iscreen_each<iScrElement>(o->elements, [&](iScrElement* e) {
            if (e == item && e->kind == ISCR_STRING)
                found = static_cast<iScrStringElement*>(e);
        });
    });
    return found;
}

void putText(iScrStringElement* e, const char* text) {
    e->set_text(text);
    // The results are filled before the menu fonts are loaded on entry: without the font the element keeps its
    // size until the layout that the flags below ask for.
    (void)e->measure();
    e->align();
    // Layout and redraw are asked of the object that holds the element. An element without an
    // owner just keeps its new text.
    if (e->owner)
        e->owner->flags |= ISCR_OBJ_RELAYOUT | ISCR_OBJ_REDRAW_NEXT;
}

void bindTable(iScreenResultRow* rows, const char* screen) {
    iScrScreen* s = iscreen_screen_named(screen);
    for (int i = 0; i < iscreenResultRows; ++i) {
        const std::string n = std::to_string(i);
        // Clears the texts and pointers of an earlier binding, so an element that no longer exists
        // leaves null behind and not an old pointer.
        rows[i] = {};
        rows[i].placeElement = stringElement(s, "PlaceStr" + n);
        rows[i].nameElement = stringElement(s, "PrmStr" + n);
        rows[i].numberElement = stringElement(s, "NumStr" + n);
    }
}

// Rounded half away from zero; a value that is not a number shows "0".
std::string roundedText(double v) {
    // std::round takes halves away from zero: 2.5 gives 3 and -2.5 gives -3. Infinities count as 0
    // too, like a value that is not a number.
    double r = std::isfinite(v) ? std::round(v) : 0.0;
    // -0.4 rounds to negative zero, which compares equal to 0 but would print with a minus sign.
    if (r == 0)
        r = 0;  // no "-0"
    // The largest double prints as 309 digits with this format, so sign and terminator still fit.
    char text[400];
    std::snprintf(text, sizeof text, "%.0f", r);
    return text;
}

// Takes the loaded interface text when there is one, else the English words. The index is not
// checked, so n must be a valid index of iscreen_ui_texts.
const char* label(int n, const char* english) { return iscreen_ui_texts[n] ? iscreen_ui_texts[n] : english; }

// Reads four bytes at a byte offset in the machine's byte order. The copy avoids a misaligned
// access; the caller must keep at + 4 within the body.
int body32(const NetPlayer& p, int at) {
    int32_t v;
    std::memcpy(&v, p.body.bytes + at, 4);
    return v;
}

std::string numberOrDash(int v) { return v ? std::to_string(v) : "-"; }

// The order of the ranking by the current game type: true when `a` must come after `b`.
bool after(const NetPlayer& a, const NetPlayer& b) {
    // Each comparison is strict, so equal players give false both ways round. The exchange sort in
    // iscreen_sort_players relies on that to come to an end.
    switch (iscreen_game_type) {
    case NET_GAME_KILLS:
    // Ranked by kills minus deaths: 5 kills with 3 deaths (2) come after 4 kills with 1 death (3).
    case NET_GAME_KILLS_ONLY: return a.body.kills() - a.body.deaths() < b.body.kills() - b.body.deaths();
    case NET_GAME_WARES: return body32(a, 28) + body32(a, 32) < body32(b, 28) + body32(b, 32);
    case NET_GAME_CHECKPOINTS: return body32(a, 32) < body32(b, 32);
    case NET_GAME_CAR_PARTS: {
        const int va = body32(a, 40), vb = body32(b, 40);
        // Here the smaller number wins, but 0 stands for a mechos not assembled yet and goes last:
        // 0, 90 and 60 are ranked 60, 90, 0.
        if (va == 0 || vb == 0)
            return va == 0 && vb != 0;
        return va > vb;
    }
    default: return false;
    }
}

}  // namespace

// The texts are copied into the row's strings, so callers may pass the c_str() of a temporary.
// Null is not allowed, and the screen changes only with show.
void iScreenResultRow::set(const char* p, const char* l, const char* n) {
    place = p;
    label = l;
    number = n;
}

void iScreenResultRow::show() {
    if (placeElement)
        putText(placeElement, place.c_str());
    if (nameElement) {
        putText(nameElement, label.c_str());
        // The label alone decides whether a row counts as unused. The player table leaves the
        // place empty in its filled rows, and those must not be locked for it.
        if (label.empty() && nameElement->owner)
            nameElement->owner->flags |= ISCR_OBJ_LOCKED;
    }
    if (numberElement)
        putText(numberElement, number.c_str());
}

// Needs the script's screens to exist already. Rows bound too early keep null elements, and show
// then does nothing for them.
void iscreen_make_result_tables() {
    bindTable(iscreen_results_table, "MultiGame Results screen");
    bindTable(iscreen_player_table, "MultiGame Results screen 2");
    bindTable(iscreen_hall_table, "HallOfFame screen");
}

// Draws up to five entries beginning at iscreen_server_head and leaves the head where it is;
// moving it is up to the callers.
void iscreen_show_servers(int internet) {
    iScrScreen* s = iscreen_screen_named(serverScreen(internet));
    if (!s)
        return;
    NetGameEntry* entry = iscreen_server_head;
    for (int row = 0; row < pageRows; ++row) {
        iScrStringElement* e = stringElement(s, "ServerStr" + std::to_string(row));
        if (!e)
            continue;
        // strncpy writes no terminator when the name fills the limit. Clearing 37 bytes first
        // keeps the last one zero, so a name of 40 characters shows its first 36.
        std::memset(e->text, 0, serverNameMax + 1);
        if (entry) {
            std::strncpy(e->text, entry->name.c_str(), serverNameMax);
            if (e->owner)
                e->owner->flags &= ~ISCR_OBJ_LOCKED;
            entry = entry->nextEntry();
        } else if (e->owner) {
            e->owner->flags |= ISCR_OBJ_LOCKED | ISCR_OBJ_NOT_UNLOCK;
        }
        // putText drops the result of the measurement, but here it goes to xtAbortOnFailure, so
        // the menu fonts are expected to be loaded by now.
        xtAbortOnFailure(e->measure());
        e->align();
        if (e->owner)
            e->owner->flags |= ISCR_OBJ_REDRAW_NEXT;
    }
}

void iscreen_show_first_servers(int internet) {
    // Takes the game list as it stands; no new search is started.
    iscreen_server_head = net_game_list.firstEntry();
    iscreen_show_servers(internet);
}

void iscreen_search_servers(int internet) {
    if (internet)
        net_game_list.search_inet(iscreen_option_text(OPTION_HOST_NAME) ? iscreen_option_text(OPTION_HOST_NAME) : "",
                                  iscreen_server_port);
    else
        net_game_list.search_lan(1992);
    // The head is taken after the search, so the page starts from the list the search left.
    iscreen_server_head = net_game_list.firstEntry();
    iscreen_show_servers(internet);
}

void iscreen_servers_next_page(int internet) {
    // Walks five entries on a local pointer and moves the head only when a further entry exists.
    // With 7 servers the first call goes from entry 0 to entry 5; the next runs out after two more
    // and leaves the page alone.
    NetGameEntry* e = iscreen_server_head;
    for (int i = 0; i < pageRows; ++i) {
        if (!e)
            return;
        e = e->nextEntry();
    }
    // Reached with null when the list ends exactly with the page, for example with 5 servers;
    // without this check an empty page would follow.
    if (!e)
        return;
    iscreen_server_head = e;
    iscreen_show_servers(internet);
}

void iscreen_servers_prev_page(int internet) {
    // The mirror of the next page: when fewer than five entries precede the head, the page stays
    // as it is.
    NetGameEntry* e = iscreen_server_head;
    for (int i = 0; i < pageRows; ++i) {
        if (!e)
            return;
        e = e->prevEntry();
    }
    if (!e)
        return;
    iscreen_server_head = e;
    iscreen_show_servers(internet);
}

// Returns string literals, which the caller may keep and must not free. Any reason besides the two
// named cases gets the text about the missing answer.
const char* iscreen_connect_state_text(int end) {
    const bool ru = russianTexts != 0;
    switch (end) {
    case NET_END_NONE: return "";
    case NET_END_LOGIN_REFUSED:
        return ru ? "\x88\xAC\xEF \xA7\xA0\xAD\xEF\xE2\xAE \xA8\xAB\xA8 \xAF\xA0\xE0\xAE\xAB\xEC \xAD\xA5\xA2\xA5\xE0\xA5\xAD"
                  : "Name taken or wrong password";
    default:
        return ru ? "\x91\xA5\xE0\xA2\xA5\xE0 \xAD\xA5 \xAE\xE2\xA2\xA5\xE7\xA0\xA5\xE2" : "The server does not answer";
    }
}

void iscreen_show_connect_state(const char* text) {
    // Both server screens get the text, so the caller need not know which of them is open.
    for (int internet = 0; internet < 2; ++internet)
        if (iScrStringElement* e = stringElement(iscreen_screen_named(serverScreen(internet)), "NetStateStr"))
            putText(e, text);
}

void iscreen_connect_server() {
    NetGameEntry* e = iscreen_server_head;
    // The row counts from the head of the shown page, not from the start of the list: row 2 on a
    // page that begins at entry 5 is entry 7.
    for (int i = 0; i < iscreen_server_row && e; ++i)
        e = e->nextEntry();
    // A row without a server ends like a failed connect, but the state text on the screens stays
    // unchanged.
    if (!e) {
        iscreen_event_line = 1;
        return;
    }
    // Without an attach function this is simply false. After a failure that left no reason,
    // NET_END_NONE would give an empty text, so NET_END_NO_GREETING is used below to make sure the
    // player reads something.
    const bool attached = iscreenNetInit && iscreenNetInit(e);
    iscreen_event_line = attached ? 2 : 1;
    // The player stays on the server list and reads why; the name and the password are on the player's screen.
    iscreen_show_connect_state(attached ? "" : iscreen_connect_state_text(net_game_end != NET_END_NONE ? net_game_end
                                                                                                   : NET_END_NO_GREETING));
}

// With byType 0 the order is by body.value(), highest first, and players of status 2 take part;
// otherwise the rules of the game type apply to status 1 alone. The result holds pointers into
// net_player_list, so it must be rebuilt once players are removed from there.
void iscreen_sort_players(int byType) {
    iscreen_sorted_players.clear();
    iscreen_sorted_scores.clear();
    for (NetPlayer& p : net_player_list)
        if (!p.name.empty() && (p.status == 1 || (p.status == 2 && byType == 0))) {
            iscreen_sorted_players.push_back(&p);
            iscreen_sorted_scores.push_back(p.body.value());
        }
    const size_t n = iscreen_sorted_players.size();
    for (bool swapped = true; swapped;) {
        swapped = false;
        // Writing i + 1 < n and not i < n - 1 matters for an empty ranking, where the unsigned n -
        // 1 would wrap round.
        for (size_t i = 0; i + 1 < n; ++i) {
            const bool swap = byType ? after(*iscreen_sorted_players[i], *iscreen_sorted_players[i + 1])
                                     : iscreen_sorted_scores[i] < iscreen_sorted_scores[i + 1];
            if (!swap)
                continue;
            std::swap(iscreen_sorted_players[i], iscreen_sorted_players[i + 1]);
            // The two vectors match index by index only after a sort with byType 0, the one
            // iscreen_show_results uses.
            if (!byType)
                std::swap(iscreen_sorted_scores[i], iscreen_sorted_scores[i + 1]);
            swapped = true;
        }
    }
}

void iscreen_show_results() {
    // Sorts afresh on each call. Players beyond the tenth stay in the ranking but get no row here.
    iscreen_sort_players(0);
    const int count = static_cast<int>(iscreen_sorted_players.size());
    for (int j = 0; j < iscreenResultRows; ++j) {
        if (j < count) {
            const std::string place = std::to_string(j + 1) + ".";
            iscreen_results_table[j].set(place.c_str(), iscreen_sorted_players[j]->name.c_str(),
                                         roundedText(iscreen_sorted_scores[j]).c_str());
        } else {
            iscreen_results_table[j].set("", "", "");
        }
        iscreen_results_table[j].show();
    }
}

std::string iscreen_time_text(int v) {
    if (v == 0)
        return "-";
    // The parts are not padded with zeros: 3725 gives "1:2:5".
    return std::to_string(v / 3600) + ":" + std::to_string(v % 3600 / 60) + ":" + std::to_string(v % 60);
}

void iscreen_show_player_results(int row) {
    struct Row {
        std::string label, value;
    };
    // The lines are collected first and the table is then filled up with empty rows. The longest
    // case, the wares game, has 7 lines and fits the 10 rows.
    std::vector<Row> rows;
    // A row beyond the ranked players shows nothing.
    if (row >= 0 && row < static_cast<int>(iscreen_sorted_players.size())) {
        // The row indexes the ranking as last sorted, so it fits the line the player picked only
        // while no other sort has come between.
        const NetPlayer& p = *iscreen_sorted_players[row];
        rows.push_back({label(ISCR_TXT_KILLS, "Kills"), std::to_string(p.body.kills())});
        rows.push_back({label(ISCR_TXT_DEATHS, "Deaths"), std::to_string(p.body.deaths())});
        // The same body offset means different things by game type: 36 is the mean time to death
        // in a kills game, the delivery time with wares and the frame with car parts.
        // NET_GAME_KILLS_ONLY falls to the default and shows just kills and deaths.
        switch (iscreen_game_type) {
        case NET_GAME_KILLS:
            rows.push_back({label(ISCR_TXT_MEAN_TO_DEATH, "Mean time to death"), iscreen_time_text(body32(p, 36))});
            rows.push_back({label(ISCR_TXT_MEAN_BETWEEN_KILLS, "Mean time between kills"),
                            iscreen_time_text(body32(p, 40))});
            break;
        case NET_GAME_WARES:
            rows.push_back({label(ISCR_TXT_WARES1, "Wares #1 delivered"), std::to_string(body32(p, 28))});
            rows.push_back({label(ISCR_TXT_WARES2, "Wares #2 delivered"), std::to_string(body32(p, 32))});
            rows.push_back({label(ISCR_TXT_WARES_IN, "Wares delivered in"), iscreen_time_text(body32(p, 36))});
            rows.push_back({label(ISCR_TXT_GRABBED_WARES, "Grabbed wares delivered"), std::to_string(body32(p, 44))});
            rows.push_back({label(ISCR_TXT_WARES_LOST, "Wares lost"), std::to_string(body32(p, 48))});
            break;
        case NET_GAME_CHECKPOINTS:
            rows.push_back({label(ISCR_TXT_CHECKPOINTS, "Checkpoints Number:"), std::to_string(body32(p, 32))});
            rows.push_back({label(ISCR_TXT_TOTAL_TIME, "Total time"), iscreen_time_text(body32(p, 28))});
            break;
        case NET_GAME_CAR_PARTS:
            rows.push_back({label(ISCR_TXT_PART1, "1st part delivered in"), numberOrDash(body32(p, 28))});
            rows.push_back({label(ISCR_TXT_PART2, "2nd part delivered in"), numberOrDash(body32(p, 32))});
            rows.push_back({label(ISCR_TXT_MECHOS_FRAME, "Mechos frame found in"), numberOrDash(body32(p, 36))});
            rows.push_back({label(ISCR_TXT_MECHOS_ASSEMBLED, "Mechos assembled in"), numberOrDash(body32(p, 40))});
            break;
        default: break;
        }
    }
    for (int j = 0; j < iscreenResultRows; ++j) {
        if (j < static_cast<int>(rows.size()))
            iscreen_player_table[j].set("", rows[j].label.c_str(), rows[j].value.c_str());
        else
            iscreen_player_table[j].set("", "", "");
        iscreen_player_table[j].show();
    }
}

void iscreen_show_hall_of_fame(int gameType) {
    // Remembered even when no network game is on and the table stays empty.
    iscreen_hall_type = gameType;
    NetTopList top;
    // Without a network game there is no server to ask (the wait for its reply would end the program): the
    // table stays empty.
    if (net_game_on)
        top.query(gameType);
    int j = 0;
    for (NetTopEntry* e = top.firstEntry(); e && j < iscreenResultRows; e = static_cast<NetTopEntry*>(e->next), ++j) {
        const std::string place = std::to_string(j + 1) + ".";
        iscreen_hall_table[j].set(place.c_str(), e->name.c_str(), roundedText(e->value).c_str());
    }
    // Goes on from the row where the loop above stopped, so no row keeps an entry of the hall
    // shown before.
    for (; j < iscreenResultRows; ++j)
        iscreen_hall_table[j].set("", "", "");
    for (iScreenResultRow& r : iscreen_hall_table)
        r.show();
    // The rows own copies of the names, so the list can be emptied once they are shown.
    top.clear();
}

void iscreen_multiplayer_reset() {
    iscreen_server_head = nullptr;
    iscreen_sorted_players.clear();
    iscreen_sorted_scores.clear();
    iscreen_hall_type = 0;
    // This drops the element pointers along with the texts: iscreen_make_result_tables has to run
    // again before the tables can show anything.
    for (int i = 0; i < iscreenResultRows; ++i)
        iscreen_results_table[i] = iscreen_player_table[i] = iscreen_hall_table[i] = {};
}
