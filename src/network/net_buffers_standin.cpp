// Stand-in: the log-in's time synchronisation and player body, the world entry, and the server notices that
// the event parser hands on.
#include "network/net_buffers_standin.h"

#include <cstring>

#include "lib/socket/xsocket.h"
#include "network/net_connect.h"
#include "network/net_protocol.h"

uint8_t net_own_body[52] = {};
int32_t netStandinWorldStatus = 1;

void net_sync_time(int /*rounds*/) {}

void net_send_player_body(const uint8_t body[52]) {
    if (body != net_own_body)
        std::memcpy(net_own_body, body, sizeof net_own_body);
}

int net_set_world(int /*world*/, int /*rows*/) {
    net_in_world = 1;
    return netStandinWorldStatus;
}

int net_handle_notice(int code) {
    NetReceiveBuffer& r = net_receive_buffer;
    XReader body = r.body();
    switch (code) {
    case NET_TIME_REPLY:
        ping_stop();
        r.time = body.s32();
        if (!net_in_world)
            return 0;
        r.skip_event();
        return 1;
    case NET_CHAT_NOTICE: {
        r.client = body.u8();
        if (body.u8() == 0) {  // an empty text goes to the caller, read past
            r.consume(2);
            return 0;
        }
        r.skip_event();
        return 1;
    }
    default:
        r.skip_event();
        return 1;
    }
}
