// Setting and reading the parameters of the attached game on its server.
#include "network/net_game_data.h"

#include <cstring>

#include "lib/zurur/xerrh.h"
#include "lib/zurur/xreader.h"
#include "network/net_buffers.h"
#include "network/net_connection.h"
#include "network/net_players.h"
#include "network/net_protocol.h"

int32_t ektNetGameType = 0;

namespace {

constexpr const char* CONFIGURE_FAILED = "Network error: unable to configure server";

bool hasBody() { return net_receive_buffer.left > 0 && net_receive_buffer.body().size() > 0; }

// Awaits 0xCD and reads it; false when it came without a (whole) body.
bool awaitGameData(std::string& name, NetGameParams& params) {
    net_receive_buffer.wait_reply(NET_GAME_DATA_REPLY, net_socket);
    if (!hasBody()) {
        net_receive_buffer.skip_event();
        return false;
    }
    XReader in = net_receive_buffer.body();
    const bool whole = net_read_game_data(in, name, params);
    net_receive_buffer.skip_event();
    return whole;
}

// Awaits 0xE2 and reads its byte into `extra`; false when it came without a body.
bool awaitExtra(unsigned* extra) {
    net_receive_buffer.wait_reply(NET_GAME_DATA_EXTRA, net_socket);
    XReader in = net_receive_buffer.body();
    const unsigned value = in.u8();
    net_receive_buffer.skip_event();
    if (in.failed())
        return false;
    if (extra)
        *extra = value;
    return true;
}

}  // namespace

bool net_read_game_data(XReader& in, std::string& name, NetGameParams& params) {
    std::string text;
    uint8_t bytes[44];
    if (!net_read_name(in, text) || !in.bytes(bytes, sizeof bytes))
        return false;
    name = text;
    params = net_read_game_params(bytes);
    return true;
}

int net_set_game_data(std::string& name, NetGameParams* params, unsigned* extra) {
    ektNetGameType = params->gameType;
    if (net_server_entry.configured) {
        net_send_buffer.send_code(NET_GET_GAME_DATA, net_socket);
        if (!awaitGameData(name, *params))
            return 0;
        ektNetGameType = params->gameType;
        if (net_protocol_level <= 1)
            return 0;
        return awaitExtra(extra) ? 1 : 0;
    }
    uint8_t sent[44];
    net_write_game_params(*params, sent);
    net_send_buffer.begin_game_data();
    net_send_buffer.write(name.c_str(), static_cast<unsigned>(name.size() + 1), 1);
    net_send_buffer.write(sent, sizeof sent, 1);
    net_send_buffer.end_event();
    net_send_buffer.send_code(NET_GET_GAME_DATA, net_socket);
    std::string serverName;
    NetGameParams serverParams(0);
    if (!awaitGameData(serverName, serverParams))
        xtErrorLog.abort(CONFIGURE_FAILED);
    if (net_protocol_level > 1 && !awaitExtra(extra))
        xtErrorLog.abort(CONFIGURE_FAILED);
    net_server_entry.configured = 1;
    uint8_t answered[44];
    net_write_game_params(serverParams, answered);
    if (serverName == name && std::memcmp(sent, answered, sizeof sent) == 0)
        return 1;
    name = serverName;
    *params = serverParams;
    ektNetGameType = params->gameType;  // the universe follows the record the caller now holds
    return 0;
}

int net_get_game_data(std::string& name, NetGameParams* params, unsigned* extra) {
    if (!net_server_entry.configured)
        return 0;
    net_send_buffer.send_code(NET_GET_GAME_DATA, net_socket);
    if (!awaitGameData(name, *params))
        return 0;
    ektNetGameType = params->gameType;
    if (net_protocol_level <= 1)
        return 1;
    return awaitExtra(extra) ? 1 : 0;
}
