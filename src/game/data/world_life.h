// The world life cycle: opening and closing a world, the change of world without a picture (the world flags are the
// world's, in world/world_flags.h).
#pragma once

#include <cstdint>

#include "core/world_open.h"
#include "world/world_flags.h"

// 1 while a change of world has loaded the new world but not opened it yet; open_world clears it.
extern int world_open_pending;

// Opens the current world: its "level.lst", the lists and dispatchers, the compass targets.
void open_world();
// Frees everything that lives in the current world.
void close_world();
// Closes the world and opens the current one again without a loading picture.
void change_world();
