// Stand-in: the door and passage step and the dissolve and materialise effects of TovrelUnit are declared in
// tovrel_unit.h; unit_effects_standin.cpp gives them bodies until the door and passage states are built.
#pragma once

#include "units/tovrel_unit.h"
