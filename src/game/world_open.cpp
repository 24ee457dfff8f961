// Whether a world is open.
#include "game/world_open.h"

int world_is_open = 0;
