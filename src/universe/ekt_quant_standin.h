// Stand-in: the universe step that the game frame calls (replaced by the universe's own code).
#pragma once

#include "universe/ekt_clock.h"  // ektClock

// One universe step; does nothing yet.
void ektQuant();
