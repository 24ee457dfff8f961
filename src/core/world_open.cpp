// Whether a world is open, and the world-active flag of the world entry.
#include "core/world_open.h"

int world_is_open = 0;
int world_is_active = 0;
