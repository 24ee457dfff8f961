// Two story flags of the vehicle code.
#include "units/world_state_flags.h"

int32_t worldStateFlagA = 0;
int32_t worldStateFlagB = 0;
