// The game's side of a network game: attaching and logging in, entering a world on the server and the making of
// the glory places of network game type 2 (their list is the world's; the world production events the universe's).
#pragma once

#include <cstdint>

#include "network/net_catalogue.h"  // netWorldEntryStatus: the status kept at the world's entry

struct NetGameEntry;

// Attaches to the game and logs the player in: 1 when attached, 0 when the attach or the log-in failed (the
// reason in `net_game_end`).
int NetInit(NetGameEntry* entry);
// Frames between the notice that the server ended the network game and the leaving of the game.
constexpr int32_t NET_GAME_END_FRAMES = 60;
// Frames left before the game is left after the server ended it; -1 while it goes on.
extern int32_t netGameEndCountdown;
// Once per frame of a network game (in the worlds and in the towns): when the server has refused to take the
// client back, tells the player "Connection lost" and after NET_GAME_END_FRAMES leaves the game for the menus,
// as the in-game menu's quit does.
void net_game_end_quant();
// The menus' network pump (`net_quant`); in the menus, outside a game, a refused restore ends the attachment.
void net_menus_quant();
// Enters the current world on the server; when this program populates it, announces the barrels and
// location engines and puts the world's items on the map. Frees the world's universe item list.
void open_world_network();
