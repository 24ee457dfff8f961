// The game's side of a network game: attaching and logging in, entering a world on the server, the world
// production events and the glory places of network game type 2.
#pragma once

#include <cstdint>

class GloryPlace;
struct NetGameEntry;

// Status byte of the server's answer when the current world was entered; 0: another client populates it.
extern int32_t netWorldEntryStatus;

// Glory places of network game type 2: count, array, the current one and the generator state.
extern int32_t gloryPlaceCount;
extern GloryPlace* gloryPlaces;
extern int32_t gloryPlaceIndex;
extern int32_t gloryRandomState;
// Most glory places the game settings may ask for; a larger count is taken as this many.
constexpr int32_t GLORY_PLACE_MAX = 256;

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
// Releases the glory places.
void free_glory_places();

// World production events: a create event for world << 22 | 83 (the identifier is stored through `id`),
// and an update event for an identifier, each with the body int32 cycle index, int32 count.
void send_world_event(int32_t* id, int world, int count, int cycle);
void send_object_event(int32_t id, int count, int cycle);
