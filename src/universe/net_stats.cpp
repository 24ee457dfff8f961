// The network statistics of the own player: kills, deaths and the per-type words of its body.
#include "universe/net_stats.h"

#include <ctime>

#include "network/net_game_params.h"
#include "network/net_players.h"
#include "world/glory_place.h"

namespace {

// Keeps the own player's statistics in its network body: byte 0 counts kills, byte 1 deaths, and
// 32-bit words from offset 28 on hold values that depend on the game type. net_stat_reset clears
// them, net_stat_start sets the times that intervals are measured from, and net_stat_event updates
// them. Times come through netStatClock in whole seconds.
int64_t calendarSeconds() { return static_cast<int64_t>(std::time(nullptr)); }

// The interval trackers of game type 0: shortest and longest kill and death intervals.
struct Intervals {
    // A 0 means that no interval has been recorded yet.
    int64_t shortest = 0, longest = 0;
};
Intervals killIntervals, deathIntervals;
int64_t startTime = 0, lastKillTime = 0, lastDeathTime = 0;

// The measure of an interval series after the interval d: the longest when both agree, else half their spread.
int32_t intervalMeasure(Intervals& iv, int64_t d) {
    // Intervals of 10 and then 30 seconds give 10 both times: first as the only interval, then as
    // (30 - 10) / 2.
    if (iv.shortest == 0 || d < iv.shortest) iv.shortest = d;
    if (iv.longest == 0 || d > iv.longest) iv.longest = d;
    if (iv.shortest == iv.longest) return static_cast<int32_t>(iv.longest);
    return static_cast<int32_t>((iv.longest - iv.shortest) / 2);
}

// Keeps the interval positive even if the calendar is set back between two readings.
int64_t absDiff(int64_t a, int64_t b) { return a > b ? a - b : b - a; }

void clearWords(int from, int to) {
    // The end offset is included: 28 to 40 clears four words.
    for (int o = from; o <= to; o += 4) body_put32(net_own_body, o, 0);
}

}  // namespace

int64_t (*netStatClock)() = calendarSeconds;
void net_stat_clock_reset() { netStatClock = calendarSeconds; }

void net_stat_reset() {
    net_own_body[0] = 0;
    net_own_body[1] = 0;
    // The game type must be set before the reset, as it decides which words are cleared.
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

// One reading serves all three, so the first kill or death is measured from the start.
void net_stat_start() { startTime = lastKillTime = lastDeathTime = netStatClock(); }

void net_stat_event(int kind) {
    const int64_t t = netStatClock();
    NetPlayerBody& b = net_own_body;
    const int type = net_game_params.gameType;
    // Leaves before the counters, so other game types count nothing.
    if (type < NET_GAME_KILLS || type > NET_GAME_CHECKPOINTS) return;
    // The counter is one byte and wraps from 255 to 0.
    if (kind == NET_STAT_KILL) b[0] = static_cast<uint8_t>(b[0] + 1);
    if (kind == NET_STAT_DEATH) b[1] = static_cast<uint8_t>(b[1] + 1);
    switch (type) {
    case NET_GAME_KILLS:
        if (kind == NET_STAT_KILL) {
            body_put32(b, 36, intervalMeasure(killIntervals, absDiff(t, lastKillTime)));
            // Moved only after the measure is taken, or the interval would be 0.
            lastKillTime = t;
        } else if (kind == NET_STAT_DEATH) {
            body_put32(b, 40, intervalMeasure(deathIntervals, absDiff(t, lastDeathTime)));
            lastDeathTime = t;
        }
        break;
    case NET_GAME_WARES:
        // Each such event overwrites the word, leaving the seconds from the start to the latest
        // one.
        if (kind == NET_STAT_CHECK_POINT || kind == NET_STAT_FINISH)
            body_put32(b, 40, static_cast<int32_t>(absDiff(t, startTime)));
        break;
    case NET_GAME_CHECKPOINTS:
        if (kind == NET_STAT_CHECK_POINT || kind == NET_STAT_FINISH) {
            const int32_t s = static_cast<int32_t>(absDiff(t, startTime));
            body_put32(b, 32, gloryPlaceIndex);
            body_put32(b, 40, s);
            // Word 28 is written only on finishing, so it stays 0 after a reset until then.
            if (kind == NET_STAT_FINISH) body_put32(b, 28, s);
        }
        break;
    }
}
