// The network statistics of the own player, the prompt of a player who left or finished, and the network game
// clock.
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

namespace {

int64_t calendarSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

// The interval trackers of game type 0: shortest and longest kill and death intervals.
struct Intervals {
    int64_t shortest = 0, longest = 0;
};
Intervals killIntervals, deathIntervals;
int64_t startTime = 0, lastKillTime = 0, lastDeathTime = 0;

// The measure of an interval series after the interval d: the longest when both agree, else half their spread.
int32_t intervalMeasure(Intervals& iv, int64_t d) {
    if (iv.shortest == 0 || d < iv.shortest) iv.shortest = d;
    if (iv.longest == 0 || d > iv.longest) iv.longest = d;
    if (iv.shortest == iv.longest) return static_cast<int32_t>(iv.longest);
    return static_cast<int32_t>((iv.longest - iv.shortest) / 2);
}

int64_t absDiff(int64_t a, int64_t b) { return a > b ? a - b : b - a; }

void clearWords(int from, int to) {
    for (int o = from; o <= to; o += 4) body_put32(net_own_body, o, 0);
}

}  // namespace

int64_t (*netStatClock)() = calendarSeconds;
void net_stat_clock_reset() { netStatClock = calendarSeconds; }

void net_stat_reset() {
    net_own_body[0] = 0;
    net_own_body[1] = 0;
    switch (net_game_params.gameType) {
    case NET_GAME_KILLS:
        clearWords(28, 40);
        killIntervals = deathIntervals = Intervals{};
        break;
    case NET_GAME_WARES: clearWords(28, 48); break;
    case NET_GAME_CHECKPOINTS: clearWords(28, 40); break;
    default: break;
    }
}

void net_stat_start() { startTime = lastKillTime = lastDeathTime = netStatClock(); }

void net_stat_event(int kind) {
    const int64_t t = netStatClock();
    NetPlayerBody& b = net_own_body;
    const int type = net_game_params.gameType;
    if (type < NET_GAME_KILLS || type > NET_GAME_CHECKPOINTS) return;
    if (kind == NET_STAT_KILL) b[0] = static_cast<uint8_t>(b[0] + 1);
    if (kind == NET_STAT_DEATH) b[1] = static_cast<uint8_t>(b[1] + 1);
    switch (type) {
    case NET_GAME_KILLS:
        if (kind == NET_STAT_KILL) {
            body_put32(b, 36, intervalMeasure(killIntervals, absDiff(t, lastKillTime)));
            lastKillTime = t;
        } else if (kind == NET_STAT_DEATH) {
            body_put32(b, 40, intervalMeasure(deathIntervals, absDiff(t, lastDeathTime)));
            lastDeathTime = t;
        }
        break;
    case NET_GAME_WARES:
        if (kind == NET_STAT_CHECK_POINT || kind == NET_STAT_FINISH)
            body_put32(b, 40, static_cast<int32_t>(absDiff(t, startTime)));
        break;
    case NET_GAME_CHECKPOINTS:
        if (kind == NET_STAT_CHECK_POINT || kind == NET_STAT_FINISH) {
            const int32_t s = static_cast<int32_t>(absDiff(t, startTime));
            body_put32(b, 32, gloryPlaceIndex);
            body_put32(b, 40, s);
            if (kind == NET_STAT_FINISH) body_put32(b, 28, s);
        }
        break;
    }
}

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
    const int s = static_cast<int>((static_cast<int64_t>(net_time()) - net_game_start_time) >> 8);
    *second = s % 60;
    *minute = s / 60 - (s / 3600) * 60;
    *hour = (s / 3600) % 12;
    *day = (s / 43200) % 30;
}
