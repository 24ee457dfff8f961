// The network figures of the debug overlay: the traffic of the current period against the clock and the game
// frames, the totals of the ended periods, and the two reports that turn them into text.
#pragma once

#include <cstdint>

#include "lib/zurur/xbuffer.h"

// The period's and the totals' counters besides the traffic counts of the event buffers (`net_traffic`).
struct NetStatistics {
    int32_t periodStartTicks = 0;  // clock ms and game frame when the period began (0 before the first report)
    int32_t periodStartFrame = 0;
    int32_t totalBytesSent = 0;
    int32_t totalEventsSent = 0;
    int32_t totalBytesReceived = 0;
    int32_t totalEventsReceived = 0;
    int32_t totalLagCount = 0;
    int32_t totalLagSum = 0;
    int32_t largestUnsentSize = 0;
    int32_t startTicks = -1;       // when the first report was made; -1 until then
    int32_t startFrame = 0;
};
extern NetStatistics net_stats;

// The text the game view draws (10000 bytes).
extern XBuffer net_statistics_text;
// The game's frame counter, read for the rates (0 until the game sets it).
extern int32_t (*netFrameFunction)();
// Puts back the frame counter of a program without a game (always 0).
void net_frame_function_reset();

// Writes the report into `out` (emptied first) and starts a new period.
void net_statistics(XBuffer& out);
// The longer report: players, chat lines and, with `totals`, the figures since the first report; without them
// the period's figures, after which the period ends as in net_statistics.
void net_statistics_verbose(XBuffer& out, int totals);
// Back to program start (before the first report).
void net_statistics_reset();
