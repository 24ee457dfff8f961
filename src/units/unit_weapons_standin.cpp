// Stand-in: the weapon arming of a computer driver's new unit (nothing yet).
#include "units/unit_weapons_standin.h"

void tovrel_arm_weapons(TovrelUnit&) {}
