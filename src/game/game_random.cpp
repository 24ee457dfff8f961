// The game random generator's state.
#include "game/game_random.h"

uint32_t gameRandomState = 83;
