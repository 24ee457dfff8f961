// DangerDataType: a hazard zone of the world's "dngtable" (lava, geyser, turret, land holes, train smoke).
#pragma once

#include "dynamics/hazard_zone.h"

class DangerDataType : public HazardZone {
public:
    // Sets the hazard up as the table reader does (position wrapped, active, oscillation, chances of starting
    // inactive by world); `fromTable` adds the turrets' network chances.
    void place(int x, int y, int z, int radius, int type, int fromTable = 0);
    void Quant() override;
};
