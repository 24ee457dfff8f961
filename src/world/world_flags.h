// The world flags: two for each of worlds 0 and 1, set by the dialogue and read by the worlds' engines.
#pragma once

#include <cstdint>

// Two flags for each of worlds 0 and 1, index world * 2 + flag; saved with the game.
constexpr int WORLD_FLAG_COUNT = 4;
extern int32_t worldFlags[WORLD_FLAG_COUNT];

// worldFlags[world * 2 + flag] := 1 (worlds 0 and 1, flags 0 and 1; anything else is ignored).
void set_world_flag(int world, int flag);
