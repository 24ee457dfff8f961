// Stand-in: the log-in's time synchronisation and player body, the world entry, and the server notices that
// the event parser hands on (time replies, chat lines, player notices).
#pragma once

#include <cstdint>

#include "network/net_buffers.h"
#include "network/net_connection.h"
#include "network/net_game_standin.h"  // NetGameParams, net_game_params
#include "network/net_world.h"        // net_get_players

extern uint8_t net_own_body[52];
// The status byte that the stand-in's world entry answers.
extern int32_t netStandinWorldStatus;

void net_sync_time(int rounds);
void net_send_player_body(const uint8_t body[52]);
int net_set_world(int world, int rows);

// A notice of `code` (0xC6, 0xCE, 0xCF, 0xD1 to 0xD5) is current in the receive buffer, its fixed fields
// present: handles it and returns 1 when it is consumed, 0 when it is handed to the caller.
int net_handle_notice(int code);
