// Index of the world the player is in.
#include "game/current_world.h"

int CurrentWorld = 0;
