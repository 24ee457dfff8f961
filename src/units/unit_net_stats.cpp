// The prompt of a player who left or finished, and the network game clock.
#include <cstdlib>
#include <ctime>

#include "network/net_clock.h"
#include "network/net_connection.h"
#include "network/net_game_params.h"
#include "network/net_players.h"
#include "units/action_dispatcher.h"
#include "units/compas.h"
#include "units/message_text.h"
#include "units/tovrel_unit.h"
#include "units/unit_net.h"
#include "universe/universe_state.h"
#include "world/glory_place.h"
#include "world/interface_calls.h"

// Handles a player's departure and derives the network game clock. The departing record is first
// detached from the units and the compass, even when no prompt can be shown. The game type's
// targets then decide between a "finished" and a "departed" prompt, built in the shared message
// buffer: cleared, then the name, then the ending, and only then shown.
void announce_player_leaving(NetPlayer& r) {
    if (r.vehicle) {
        for (BaseObject* p = actionDispatcher.tail; p; p = p->older) {
            TovrelUnit* u = static_cast<TovrelUnit*>(p);
            if (u->netRecord == &r) u->netRecord = nullptr;
        }
        compas_remove_net_player(&r);
    }
    if (!Gamer || !actionDispatcher.playerUnit || r.name.empty()) return;
    message_text_clear();
    bool finished;
    switch (net_game_params.gameType) {
    case NET_GAME_KILLS: finished = false; break;
    case NET_GAME_WARES:
        // Just the sum of the two trades counts, taken in 64 bits so it cannot overflow: 40 and 70
        // meet targets of 50 and 60, since 110 >= 110.
        finished = int64_t(body_s32(r.body, 28)) + body_s32(r.body, 32) >=
                   int64_t(net_game_params.second) + net_game_params.third;  // the two trade targets
        break;
    case NET_GAME_CHECKPOINTS: finished = body_s32(r.body, 32) >= net_game_params.gloryCount(); break;
    default: return;
    }
    const bool ru = interfaceCalls.language() != 0;
    // The name is cut to the message buffer, whatever a peer sent.
    message_text_put(r.name.c_str());
    if (finished) {
        message_text_put(ru ? " \xAE\xAA\xAE\xAD\xE7\xA8\xAB \xA8\xA3\xE0\xE3!" : " has just finished the game!");
        const char* const lines[] = {
            ru ? "\x92\xAE\xE0\xAE\xAF\xA8\xE1\xEC, \xAC\xA5\xE5\xA0\xAD\xA8\xAA!" : "Hurry up, fitters!",
            message_text(),
            ru ? "\x92\xEB \xE5\xAE\xE7\xA5\xE8\xEC \xA1\xEB\xE2\xEC \xAF\xAE\xE1\xAB\xA5\xA4\xAD\xA8\xAC?"
               : "You don't want to be last do you?"};
        interfaceCalls.showPrompt(lines, 3, 143, 200);
    } else {
        message_text_put(ru ? " \xAF\xAE\xAA\xA8\xAD\xE3\xAB" : " has departed from the");
        const char* const lines[] = {message_text(),
                                     ru ? "\x96\xA5\xAF\xEC \x8C\xA8\xE0\xAE\xA2..." : "Reziv id Odadid."};
        interfaceCalls.showPrompt(lines, 2, 143, 200);
    }
}

void game_clock(int* day, int* hour, int* minute, int* second) {
    // The shift divides by 256, the clock ticks in a second. 25600000 ticks give 100000 seconds:
    // second 40, minute 46, hour 3 and day 2, as a day here is 43200 seconds.
    const int s = static_cast<int>((static_cast<int64_t>(net_time()) - net_game_start_time) >> 8);
    *second = s % 60;
    *minute = s / 60 - (s / 3600) * 60;
    *hour = (s / 3600) % 12;
    *day = (s / 43200) % 30;
}
