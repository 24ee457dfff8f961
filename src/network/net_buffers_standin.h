// Stand-in: the network client's event buffers, attach, log-in and world calls, as far as the game's network
// start and event routing use them; the receive buffer is filled by `feed` in place of a socket.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "lib/zurur/xreader.h"
#include "network/net_game_standin.h"  // NetGameParams, net_game_params
#include "network/net_world.h"        // net_get_players

class XSocket;

// Received events: int16 size, uint8 code, body; object events (codes below 0x80) carry an int32 identifier,
// and updates (0x08) and deletions (0x04) a client byte and an int32 time, updates then int16 x and y.
class NetReceiveBuffer {
public:
    uint8_t code = 0;       // current event, 0 when none
    uint8_t client = 0;
    int32_t time = 0;
    int16_t x = 0, y = 0, radius = 0;
    int32_t id = 0;

    // Appends received bytes (in place of the socket).
    void feed(const void* data, size_t size);
    // Parses the first complete event of what has arrived.
    int receive(XSocket* socket, bool keep);
    // Parses the next complete event; its code, or 0 when none is complete.
    int next_event();
    // Drops the rest of the current event's body.
    void skip_event();
    // Moves the body's read position on by n bytes (at most to the end of the body).
    void consume(size_t n);
    // A bounded reader over the current event's unread body; the body counts as read once skipped.
    XReader body() const;
    // Empties the buffer.
    void reset();

private:
    std::vector<uint8_t> data;
    size_t next = 0;       // where the event after the current one begins
    size_t bodyStart = 0;  // the current event's body
};
extern NetReceiveBuffer net_receive_buffer;

// Events to send: create (0x02 | flags) and update (0x08 | flags) events open with their header and take a
// body of little-endian values up to end_event.
class NetSendBuffer {
public:
    std::vector<uint8_t> data;
    int32_t mark = -1;  // offset of the open event's size field, -1 when none

    void create_object(int32_t id, int x, int y, int radius, int flags);
    void update_object(int32_t id, int x, int y, int flags);
    void put8(int value);
    void put32(int32_t value);
    void end_event();
    void register_player(const char* name, const char* password);
    // Sends the buffer (here: keeps it for inspection unless `clear_after_send`).
    void send(int zero, XSocket* socket);
    void reset();
};
extern NetSendBuffer net_send_buffer;


struct NetGameEntry;  // an entry of the game list

extern int32_t net_client_id;
extern int32_t net_attach_values[16];
extern uint8_t net_own_body[52];
extern XSocket* net_socket;
// What the stand-in's attach answers (the client id; 0 fails) and the status byte of a world entry.
extern int32_t netStandinAttachReply;
extern int32_t netStandinWorldStatus;

int net_attach_game(NetGameEntry* entry);
void net_sync_time(int rounds);
void net_send_player_body(const uint8_t body[52]);
int net_set_world(int world, int rows);
