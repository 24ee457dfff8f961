// The world life cycle: opening and closing a world, the change of world without a picture, the world flags.
#pragma once

#include <cstdint>

#include "core/world_open.h"

// 1 while a change of world has loaded the new world but not opened it yet; open_world clears it.
extern int world_open_pending;

// Two flags for each of worlds 0 and 1, index world * 2 + flag; saved with the game.
constexpr int WORLD_FLAG_COUNT = 4;
extern int32_t worldFlags[WORLD_FLAG_COUNT];

// worldFlags[world * 2 + flag] := 1 (worlds 0 and 1, flags 0 and 1; anything else is ignored).
void set_world_flag(int world, int flag);

// Opens the current world: its "level.lst", the lists and dispatchers, the compass targets.
void open_world();
// Frees everything that lives in the current world.
void close_world();
// Closes the world and opens the current one again without a loading picture.
void change_world();
