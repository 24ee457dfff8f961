// The universe's world table.
#include "universe/world_table.h"

ektWorld* WorldTable[10] = {};
int worldNoCycleLeft = 0;

