// The small exchanges of the protocol: entering and leaving a world, the player's body, and the server
// notices that the event parser handles itself.
#include "network/net_catalogue.h"

#include <cstring>

#include "lib/socket/xsocket.h"
#include "lib/zurur/xreader.h"
#include "network/net_buffers.h"
#include "network/net_chat.h"
#include "network/net_clock.h"
#include "network/net_connect.h"
#include "network/net_connection.h"
#include "network/net_players.h"
#include "network/net_protocol.h"
#include "network/net_time_sync.h"

int32_t net_world_status = 0;
int32_t netWorldEntryStatus = 0;

int net_set_world(int world, int value) {
    net_send_buffer.set_world(world, value);
    net_send_buffer.send(net_socket);
    net_receive_buffer.wait_reply(NET_SET_WORLD_REPLY, net_socket);
    XReader in = net_receive_buffer.body();
    in.u8();
    const int status = in.u8();  // 0 when the reply is too short for it
    net_receive_buffer.skip_event();
    net_world_status = status;
    net_in_world = 1;
    net_lag_ring.clear();
    return status;
}

void net_leave_world() {
    net_send_buffer.send_code(NET_LEAVE_WORLD, net_socket);
    net_in_world = 0;
}

void net_send_player_body(const void* body) {
    if (net_own_player && body != net_own_player->body.bytes)
        std::memmove(net_own_player->body.bytes, body, NetPlayerBody::SIZE);
    net_send_buffer.player_body(body);
    net_send_buffer.send(net_socket);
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
        net_lag_time_reply(net_clock_ms());
        return 1;
    case NET_CHAT_NOTICE: {
        r.client = body.u8();
        XReader line = r.body();
        if (body.u8() == 0) {  // an empty text goes to the caller, read past
            r.consume(2);
            return 0;
        }
        net_receive_chat(line);
        r.skip_event();
        return 1;
    }
    default:
        net_player_list.update(code, body);
        r.skip_event();
        return 1;
    }
}
