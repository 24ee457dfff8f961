// The connection to the game server: greeting and probe, attaching to a game, restoring and closing.
#include "network/net_connection.h"

#include <cstdio>
#include <cstring>

#include "core/edition.h"
#include "lib/zurur/xbuffer.h"
#include "lib/zurur/xerrh.h"
#include "lib/zurur/xreader.h"
#include "network/net_buffers.h"
#include "network/net_clock.h"
#include "network/net_connect.h"
#include "network/net_protocol.h"
#include "network/net_time_sync.h"

XSocket net_socket;
NetGameEntry net_server_entry;
int32_t net_client_id = 0;
int32_t net_protocol_level = 0;
int32_t net_game_start_time = 0;
int32_t net_server_table[16] = {};
int32_t net_restore_attempts = 5;
int32_t net_game_end = NET_END_NONE;

namespace {

constexpr int GREETING_WAIT_MS = 60000;
constexpr int PROBE_WAIT_MS = 120000;
constexpr int RESTORE_ATTEMPTS = 5;

bool isOpen(const XSocket& socket) { return socket.tcpSocket || socket.udpSocket; }

// Set while a restore waits for the server's answer.
bool restoring = false;

void resetBuffers() {
    net_send_buffer.reset();
    net_receive_buffer.reset();
}

}  // namespace

NetGreetingReply net_read_greeting(const uint8_t* area, int size, int received) {
    NetGreetingReply reply;
    XReader in(area, size > 0 ? static_cast<size_t>(size) : 0);
    const uint8_t* text = in.span(NET_SERVER_GREETING_TEXT + 1);
    reply.recognised = received >= NET_SERVER_GREETING_TEXT + 1 && text &&
                       std::memcmp(text, NET_SERVER_GREETING, NET_SERVER_GREETING_TEXT + 1) == 0;
    reply.version = in.u8();  // 0 when the area ends there
    if (in.failed())
        reply.version = 0;
    return reply;
}

int net_read_probe_answer(const uint8_t* data, int length, int level) {
    XReader in(data, length > 0 ? static_cast<size_t>(length) : 0);
    in.u16();
    const uint8_t code = in.u8();
    if (in.failed())
        return level;
    if (code == NET_TIME_REPLY)
        return 1;
    const int32_t value = in.s32();
    if (code == NET_PROBE_REPLY && !in.failed() && value == NET_PROBE_ANSWER)
        return value;
    return level;
}

int net_greeting(XSocket& socket) {
    uint8_t area[256] = {};
    std::memcpy(area, NET_CLIENT_GREETING, NET_CLIENT_GREETING_TEXT + 1);
    area[NET_CLIENT_GREETING_TEXT + 1] = NET_GREETING_VERSION;
    socket.send(area, NET_CLIENT_GREETING_BYTES);

    std::memset(area, 0, sizeof area);
    NetGreetingReply reply;
    int received = 0;
    const int deadline = net_clock_ms() + GREETING_WAIT_MS;
    for (;;) {
        const int n = socket.receive(area, 255);
        if (n > 0) {
            received = n;
            reply = net_read_greeting(area, 255, n);
            if (reply.recognised)
                break;
        }
        if (net_clock_ms() - deadline >= 0)
            break;
    }
    // The version must have come with the text; the line shows the byte found at its place either way.
    reply.version = net_read_greeting(area, 255, 0).version;
    const bool versionReceived = received > NET_SERVER_GREETING_TEXT + 1;
    if (!reply.recognised || !versionReceived || reply.version != NET_GREETING_VERSION) {
        std::printf("Network:identificated is wrong! SV:%d SV2:%d\n", NET_GREETING_VERSION, reply.version);
        std::fflush(stdout);
        socket.close();
        return 0;
    }

    // The probe: a time query, answered by 0xE1 with the server's level, or by a time reply at level 1.
    XBuffer probe(10000);
    probe.put(static_cast<int16_t>(1));
    probe.put(static_cast<uint8_t>(NET_TIME_QUERY));
    if (socket.send(probe.address(), 3) == 0)
        return 0;
    const int probeDeadline = net_clock_ms() + PROBE_WAIT_MS;
    int n = 0;
    while (n <= 0 && net_clock_ms() - probeDeadline < 0)
        n = socket.receive(probe.address(), probe.length());
    net_protocol_level = net_read_probe_answer(reinterpret_cast<const uint8_t*>(probe.address()), n, net_protocol_level);
    return 1;
}

bool net_read_attach_reply(XReader& in, NetAttachReply& out) {
    out.gameId = in.s32();
    out.configured = in.u8();
    out.startTime = in.s32();
    out.clientId = in.u8();
    for (int32_t& value : out.table) value = in.u16();
    return !in.failed() && out.clientId >= 1 && out.clientId <= 31;
}

int net_attach_game(NetGameEntry* entry) {
    net_game_end = NET_END_NONE;
    if (entry)
        entry->connect(net_socket);
    if (!entry || !isOpen(net_socket) || !net_greeting(net_socket)) {
        net_socket.close();
        net_game_on = 0;
        net_game_end = NET_END_NO_GREETING;
        return 0;
    }
    net_server_entry = *entry;
    resetBuffers();
    net_send_buffer.begin_event(NET_ATTACH);
    net_send_buffer.put32(entry->gameId);
    net_send_buffer.end_event();
    net_send_buffer.send(net_socket);

    net_receive_buffer.wait_reply(NET_ATTACH_REPLY, net_socket);
    XReader in = net_receive_buffer.body();
    NetAttachReply reply;
    const bool whole = net_read_attach_reply(in, reply);
    net_server_entry.gameId = reply.gameId;
    net_server_entry.configured = reply.configured;
    net_game_start_time = reply.startTime;
    net_client_id = reply.clientId;
    std::memcpy(net_server_table, reply.table, sizeof net_server_table);
    net_receive_buffer.skip_event();
    if (!whole) {
        // A reply too short to hold its fields, or a client number that no identifier can carry.
        std::printf("Network: bad attach reply\n");
        std::fflush(stdout);
        net_socket.close();
        resetBuffers();
        net_client_id = 0;
        net_game_on = 0;
        net_game_end = NET_END_NO_GREETING;
        return 0;
    }

    net_extra_value = 0;
    if (net_protocol_level > 1) {
        net_receive_buffer.wait_reply(NET_ATTACH_EXTRA, net_socket);
        XReader extra = net_receive_buffer.body();
        net_extra_value = extra.s32();
        net_receive_buffer.skip_event();
    }
    net_game_on = 1;
    net_restore_attempts = RESTORE_ATTEMPTS;
    return net_client_id;
}

int net_restore_connection() {
    if (isOpen(net_socket))
        return 1;
    // A game that the server has ended is not restored; nor is a restore restarted from its own wait.
    if (net_game_end == NET_END_RESTORE_REFUSED || restoring)
        return 0;
    std::printf("Connection lost\n");
    std::fflush(stdout);
    net_server_entry.connect(net_socket);
    if (isOpen(net_socket)) {
        restoring = true;
        resetBuffers();
        // The time queries sent on the lost connection are never answered: their stamps go, or the next answers
        // would be measured from them and the lag of events would jump by the time the connection was down.
        net_lag_ring.clear();
        net_send_buffer.begin_event(NET_RESTORE);
        net_send_buffer.put32(net_server_entry.gameId);
        net_send_buffer.put8(net_client_id);
        net_send_buffer.end_event();
        net_send_buffer.send(net_socket);
        const bool answered = net_receive_buffer.wait_reply(NET_RESTORE_REPLY, net_socket) == NET_RESTORE_REPLY;
        restoring = false;
        if (answered) {
            XReader in = net_receive_buffer.body();
            const int result = in.u8();
            net_receive_buffer.skip_event();
            std::printf("Connection restore, code: %d\n", result);
            std::fflush(stdout);
            if (result != 0) {
                // The outage is over: the next one has its own attempts.
                net_restore_attempts = RESTORE_ATTEMPTS;
                return result;
            }
            // The server will not take this client back (its restore window has passed, it has restarted, or
            // the client comes from another address): the network game is over for it.
            net_socket.close();
            resetBuffers();
            net_game_end = NET_END_RESTORE_REFUSED;
            return 0;
        }
        // The server closed the new connection before it answered: a failed attempt of this outage.
        net_socket.close();
        resetBuffers();
    }
    if (net_restore_attempts > 0) {
        --net_restore_attempts;
        return 0;
    }
    xtErrorLog.abort(gameEdition.russian ? "Не могу восстановить соединение с Сервером"
                                         : "Unable to restore connection to Server");
}

void net_close() {
    net_send_buffer.send_code(NET_CLOSE, net_socket);
    net_wait(256);
    net_socket.close();
    net_wait(256);
    resetBuffers();
}
