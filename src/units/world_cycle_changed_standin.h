// Stand-in: the vehicles' reaction to a new production cycle of the current world (palette and cycle hints).
#pragma once

void world_cycle_changed(int value);
