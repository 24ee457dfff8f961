// Connection state of the network client that the rest of the game reads.
#pragma once

// 1 while attached to a network game.
extern int net_game_on;
// The int32 carried by the server's reply 0xE3 at protocol levels above 1 (0 otherwise); seconds, read
// by the water tide when a world opens.
extern int net_extra_value;
// 1 while the client is in a world on the server (object events of that world are taken).
extern int net_in_world;
