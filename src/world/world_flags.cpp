// The world flags of worlds 0 and 1.
#include "world/world_flags.h"

int32_t worldFlags[WORLD_FLAG_COUNT] = {};

void set_world_flag(int world, int flag) {
    // Only worlds 0 and 1 have flags; other indices would write outside the four words.
    if (world < 0 || world > 1 || flag < 0 || flag > 1) return;
    worldFlags[world * 2 + flag] = 1;
}
