// Index of the world the player is in.
#include "core/current_world.h"

int CurrentWorld = 0;
