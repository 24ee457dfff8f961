// The game random generator's state.
#include "core/game_random.h"

uint32_t gameRandomState = 83;
