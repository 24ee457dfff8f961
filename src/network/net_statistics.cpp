// The network statistics: the report of the current period, the longer report and the period's end.
#include "network/net_statistics.h"

#include <cmath>

#include "lib/socket/xsocket.h"
#include "network/net_buffers.h"
#include "network/net_catalogue.h"
#include "network/net_chat.h"
#include "lib/zurur/xrto.h"
#include "network/net_clock.h"
#include "network/net_connection.h"
#include "network/net_players.h"
#include "network/net_time_sync.h"

// Turns the traffic counters into text, measured over periods that run from one report to the
// next. The running period's counts sit in net_traffic; ending the period adds them to net_stats
// and clears them, so nothing is counted twice. A period report works out its figures first, then
// ends the period, and only then marks the start of the statistics, because the first report wipes
// the totals just filled. The verbose report with totals reads net_stats and leaves the running
// period alone.
NetStatistics net_stats;
XBuffer net_statistics_text(10000);

namespace {

int32_t noFrame() { return 0; }

// A per-second figure; a period that took no time reports 0.
double perSecond(double amount, double seconds) { return seconds > 0 ? amount / seconds : 0.0; }
// A period without a new frame gives 0 instead of a division by zero.
double perFrame(double amount, int frames) { return frames > 0 ? amount / frames : 0.0; }
long rounded(double v) { return std::lround(v); }

// A null frame function counts as frame 0, just like the default one.
int32_t frameNow() { return netFrameFunction ? netFrameFunction() : 0; }

void header(XBuffer& out) {
    out.init();
    out.digits = 3;
    out < "Network's Statistics\n";
}

// Text goes in with < and numbers with <=. Both have the same precedence and group from the left,
// so a chain appends its parts in the order written.
void zTimeLine(XBuffer& out) {
    out < "\n" < "zTime: " <= ping_last;
    out < " / " <= ping_average;
    out < "\n";
}

void averageLagLine(XBuffer& out) {
    out < "Average lag of events (C->S->C): " <= static_cast<int>(net_event_lag);
    out < " mSec\n";
}

// The totals since the connection and the size still waiting to be sent.
void totalsLines(XBuffer& out) {
    out < "Total send: " <= net_stats.totalBytesSent;
    out < "\n";
    out < "Total receive: " <= net_stats.totalBytesReceived;
    out < "\n";
    if (net_traffic.unsentSize) {
        out < "Unsent size: " <= net_traffic.unsentSize;
        out < "\n";
    }
}

// The counts must reach the totals before net_traffic is cleared at the end; clearing first would
// lose the whole period.
void endPeriod() {
    net_stats.periodStartTicks = xt_ticks();
    net_stats.periodStartFrame = frameNow();
    net_stats.totalBytesSent += net_traffic.bytesSent;
    net_stats.totalEventsSent += net_traffic.eventsSent;
    net_stats.totalBytesReceived += net_traffic.bytesReceived;
    net_stats.totalEventsReceived += net_traffic.eventsReceived;
    net_stats.totalLagCount += net_traffic.objectEventsReceived;
    net_stats.totalLagSum += net_traffic.lagSum;
    // The unsent size is a level and not a flow, so its peak is kept instead of a sum.
    if (net_traffic.unsentSize > net_stats.largestUnsentSize)
        net_stats.largestUnsentSize = net_traffic.unsentSize;
    net_traffic = {};
}

// The first report starts the statistics: the period that began with the program does not count.
void firstReport() {
    // A start tick of -1 means no report has been made yet; later calls change nothing.
    if (net_stats.startTicks != -1)
        return;
    net_stats.startTicks = xt_ticks();
    net_stats.startFrame = frameNow();
    // In a report that ends a period, endPeriod has just added the traffic since program start to
    // these sums; zeroing them here drops it.
    net_stats.totalLagSum = 0;
    net_stats.totalBytesSent = net_stats.totalEventsSent = 0;
    net_stats.totalBytesReceived = net_stats.totalEventsReceived = 0;
}

// The subtraction is done in double and turned from milliseconds into seconds: 2500 ms give 2.5.
double periodSeconds() { return (xt_ticks() - static_cast<double>(net_stats.periodStartTicks)) / 1000.0; }

}  // namespace

int32_t (*netFrameFunction)() = noFrame;

// This also puts the start tick back to -1, so the next report counts as the first again. The
// running counts in net_traffic and the frame function are left alone.
void net_statistics_reset() { net_stats = {}; }
void net_frame_function_reset() { netFrameFunction = noFrame; }

void net_statistics(XBuffer& out) {
    // Taken before endPeriod moves the period's start. With 0.5 seconds and 1500 bytes sent, the
    // send line reads 3000 BPS.
    const double seconds = periodSeconds();
    header(out);
    out < "Time synchronization lag: " <= net_sync_lag;
    out < " Sec\n";
    out < "Time synchronization sigma: " <= net_sync_sigma;
    out < " Sec\n";
    out < (net_socket.tcpSocket || net_socket.udpSocket ? "Connection ok\n" : "Connection lost\n");
    out < "Rate: " <= perSecond(frameNow() - static_cast<double>(net_stats.periodStartFrame), seconds);
    out < " FPS\n";
    averageLagLine(out);
    out < "Send:  " <= rounded(perSecond(net_traffic.bytesSent, seconds));
    out < " BPS\n";
    out < "Receive: " <= rounded(perSecond(net_traffic.bytesReceived, seconds));
    out < " BPS\n";
    // Written before endPeriod, so these totals cover the ended periods and leave out the one
    // being reported.
    totalsLines(out);
    zTimeLine(out);
    endPeriod();
    firstReport();
}

void net_statistics_verbose(XBuffer& out, int totals) {
    header(out);
    out < "Non-blocking send()\n";
    out < "Set world status: " <= net_world_status;
    out < "\n";
    out < "Players:\n";
    for (const NetPlayer& p : net_player_list) {
        out <= p.clientId;
        out < "\ts:" <= p.status;
        out < "\tw:" <= p.world;
        out < "\tx:" <= p.x;
        out < "\ty:" <= p.y;
        out < "\tk:" <= p.body.kills();
        out < "\td:" <= p.body.deaths();
        out < "\t";
        if (!p.name.empty())
            out < p.name.c_str() < "\t";
        out < "\n";
    }
    out < "Chat:\n";
    // The cast is unchecked: the chat list must hold nothing but NetChatMessage elements.
    for (const XListElement* e = net_chat_list.first; e; e = e->next)
        out < static_cast<const NetChatMessage*>(e)->text.c_str() < "\n";
    const int32_t frame = frameNow();
    if (totals) {
        // Time and frames count from the first report, while the traffic sums grow only when a
        // period ends, so the running period's traffic is not in these rates yet.
        const double seconds = (xt_ticks() - static_cast<double>(net_stats.startTicks)) / 1000.0;
        const int frames = frame - net_stats.startFrame;
        out < "Frames: " <= frame;
        out < "\n";
        // Network time runs at 256 units a second, so 2560 units show as 10 sec.
        out < "Time: " <= net_time() / 256;
        out < " sec\n";
        out < "Rate: " <= perSecond(frames, seconds);
        out < " FPS\n";
        out < "Time synchronization, lag: " <= net_sync_lag;
        out < " Sec,  Sigma: " <= net_sync_sigma;
        out < " Sec\n";
        averageLagLine(out);
        out < "Send:   " <= perSecond(net_stats.totalEventsSent, seconds);
        out < " EPS,  " <= perSecond(net_stats.totalBytesSent, seconds);
        out < " BPS,  " <= perFrame(net_stats.totalEventsSent, frames);
        out < " EPF,  " <= perFrame(net_stats.totalBytesSent, frames);
        out < " BPF\n";
        out < "Receive: " <= perSecond(net_stats.totalEventsReceived, seconds);
        out < " EPS,  " <= perSecond(net_stats.totalBytesReceived, seconds);
        out < " BPS,  " <= perFrame(net_stats.totalEventsReceived, frames);
        out < " EPF,  " <= perFrame(net_stats.totalBytesReceived, frames);
        out < " BPF\n";
        if (net_stats.largestUnsentSize) {
            out < "Global unsent size: " <= net_stats.largestUnsentSize;
            out < "\n";
        }
    } else {
        const double seconds = periodSeconds();
        const int frames = frame - net_stats.periodStartFrame;
        out < "Rate: " <= perSecond(frames, seconds);
        out < " FPS\n";
        out < "Time synchronization, lag: " <= net_sync_lag;
        out < " Sec,  Sigma: " <= net_sync_sigma;
        out < " Sec\n";
        averageLagLine(out);
        out < "Send:  " <= rounded(perSecond(net_traffic.eventsSent, seconds));
        out < " EPS,  " <= rounded(perSecond(net_traffic.bytesSent, seconds));
        out < " BPS,  " <= rounded(perFrame(net_traffic.eventsSent, frames));
        out < " EPF,  " <= rounded(perFrame(net_traffic.bytesSent, frames));
        out < " BPF\n";
        out < "Receive: " <= rounded(perSecond(net_traffic.eventsReceived, seconds));
        out < " EPS,  " <= rounded(perSecond(net_traffic.bytesReceived, seconds));
        out < " BPS,  " <= rounded(perFrame(net_traffic.eventsReceived, frames));
        out < " EPF,  " <= rounded(perFrame(net_traffic.bytesReceived, frames));
        out < " BPF\n";
        totalsLines(out);
        // Only this branch ends the period, so a report with totals can be repeated without
        // disturbing the period figures.
        endPeriod();
    }
    zTimeLine(out);
    firstReport();
}
