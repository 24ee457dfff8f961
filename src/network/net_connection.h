// The connection to the game server: greeting and probe, attaching to a game, restoring and closing.
#pragma once

#include <cstdint>

#include "lib/socket/xsocket.h"
#include "lib/zurur/xreader.h"
#include "network/net_game_entry.h"

extern XSocket net_socket;                 // the connection to the attached game's server
extern NetGameEntry net_server_entry;      // the entry attached to; a reconnection uses it
extern int32_t net_client_id;              // 1 to 31, given by the server
extern int32_t net_protocol_level;         // 0 until a probe was answered
extern int32_t net_game_start_time;        // server time at which the game began, 1/256 s
extern int32_t net_server_table[16];       // the attach reply's sixteen values
extern int32_t net_restore_attempts;       // failed restores still allowed in this outage before the fatal record

// How the network game ended without the player leaving it, or how the last attach failed; NET_END_NONE while
// all is well. A game that the server ended tries no more restores and waits for no more replies.
enum NetGameEnd : int32_t {
    NET_END_NONE = 0,
    NET_END_RESTORE_REFUSED = 1,  // the server answered a restore with 0: the game is over for this client
    NET_END_NO_GREETING = 2,      // the attach found no server of this game, or one that closed at once (full)
    NET_END_LOGIN_REFUSED = 3,    // the server closed the connection during the log-in (password or name)
};
extern int32_t net_game_end;

// What a greeting reply area holds: whether it begins with the server's text and its NUL, and the byte after.
struct NetGreetingReply {
    bool recognised = false;
    int version = 0;
};
// Reads the reply area of `size` bytes, of which `received` came with the last receive.
NetGreetingReply net_read_greeting(const uint8_t* area, int size, int received);
// The protocol level after a probe answer of `length` bytes (0 when none came); `level` when not recognised.
int net_read_probe_answer(const uint8_t* data, int length, int level);
// The attach reply's body: game id, configured flag, start time, client number and the sixteen values.
struct NetAttachReply {
    int32_t gameId = 0;
    int configured = 0;
    int32_t startTime = 0;
    int clientId = 0;
    int32_t table[16] = {};
};
// Reads it; false when the body is too short or the client number is not one an identifier can carry (1 to 31).
bool net_read_attach_reply(XReader& in, NetAttachReply& out);

// Greets the server and probes its level on a socket just connected; 1, or 0 (closed on a bad greeting).
int net_greeting(XSocket& socket);
// Connects `net_socket` to the entry, greets and attaches; the client id, or 0 on failure.
int net_attach_game(NetGameEntry* entry);
// At the start of every receive: 1 while the socket is open; otherwise reconnects without a greeting and
// returns the server's answer, or 0 while attempts are left (the sixth failure of one outage is fatal). A
// reconnection that closes before the answer is a failure like a refused connect; an answer of 0 ends the
// network game (`net_game_end`) without a fatal record. Never runs inside itself: its own wait for the answer
// sees a closed socket as the end of that attempt.
int net_restore_connection();
// Sends the close notice, closes the socket and empties both buffers.
void net_close();
