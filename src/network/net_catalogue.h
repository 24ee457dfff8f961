// The small exchanges of the protocol: entering and leaving a world, the player's body, and the server
// notices that the event parser handles itself.
#pragma once

#include <cstdint>

// The status of the last world entry (the server's answer to 0x8B).
extern int32_t net_world_status;
// The status the game kept when it entered the current world (the network game's world opening sets it, the
// program reset clears it); 0: another client populates the world.
extern int32_t netWorldEntryStatus;

// Enters `world` on the server (0x8B with `value`), awaits its answer and returns its status; the client is
// then in the world and the lag ring is empty.
int net_set_world(int world, int value);
// Leaves the world on the server (0x8C).
void net_leave_world();
// Sends the 52 bytes of a player body (0x94); the own player entry keeps a copy.
void net_send_player_body(const void* body);

// A notice of `code` (0xC6, 0xCE, 0xCF, 0xD1 to 0xD5) is current in the receive buffer with its fixed fields
// present: handles it and returns 1 when it is consumed, 0 when it is handed to the caller.
int net_handle_notice(int code);
