// Tables of the terrain lights built per world.
#include "game/light_tables.h"

uint8_t* DarkeningTable = nullptr;
