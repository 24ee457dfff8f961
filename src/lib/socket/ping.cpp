// The request timer: last and average time from a timed request to its answer.
#include "lib/socket/xsocket.h"
#include "lib/zurur/xplatform.h"
#include "lib/zurur/xrto.h"

int ping_last = 0;
int ping_average = 0;
int ping_stamp = 0;
long long ping_total = 0;
int ping_count = 0;

int ping_start() {
    ping_stamp = xt_ticks();
    return ping_stamp;
}

void ping_stop() {
    ping_last = xt_ticks() - ping_stamp;
    ping_total += ping_last;
    ++ping_count;
    ping_average = static_cast<int>(ping_total / ping_count);
}

void xsocketStateReset() {
    ping_last = ping_average = ping_stamp = ping_count = 0;
    ping_total = 0;
    XSocketHostName = xt_host_name;
    xsocket_init_reset();
}
