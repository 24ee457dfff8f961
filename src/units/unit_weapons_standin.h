// Stand-in: the weapon arming of a new unit, until guns carry their shot kinds.
#pragma once

#include "units/weapon_slot.h"  // tovrel_update_fire_rate

class TovrelUnit;

void tovrel_arm_weapons(TovrelUnit& unit);        // a computer driver's weapons in single play
