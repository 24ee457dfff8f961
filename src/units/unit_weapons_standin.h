// Stand-in: the weapon preparation of a new unit, until the weapon slots are built.
#pragma once

class TovrelUnit;

void tovrel_arm_weapons(TovrelUnit& unit);        // a computer driver's weapons in single play
void tovrel_update_fire_rate(TovrelUnit& unit);   // the fire rate of the mounted weapons
