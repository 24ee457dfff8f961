// The states of the game random generator and of the network one.
#include "core/game_random.h"

uint32_t gameRandomState = 83;
uint32_t netRandomState = 83;
