// Stand-in: the vehicles' reaction to a new production cycle (nothing yet).
#include "units/world_cycle_changed_standin.h"

void world_cycle_changed(int) {}
