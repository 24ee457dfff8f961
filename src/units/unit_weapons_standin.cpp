// Stand-in: the weapon preparation of a new unit (nothing yet).
#include "units/unit_weapons_standin.h"

void tovrel_arm_weapons(TovrelUnit&) {}
void tovrel_update_fire_rate(TovrelUnit&) {}
