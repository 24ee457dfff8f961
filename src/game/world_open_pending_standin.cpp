// Stand-in: the pending world-open flag (replaced by the world life cycle's own code).
#include "game/world_open_pending_standin.h"

int world_open_pending = 0;
