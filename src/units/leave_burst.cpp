// The particle burst at a vehicle that leaves the map: a whirl of sparks around it.
#include "units/leave_burst.h"

#include "world/effects/effect_dispatcher.h"
#include "units/tovrel_unit.h"

void tovrel_leave_burst(TovrelUnit& unit) {
    const int r = unit.BaseObject::radius > 0 ? unit.BaseObject::radius : 1;
    effectDispatcher.createParticleRaw(POOL_PARTICLE_500, unit.x, unit.y, unit.z, r, LEAVE_BURST_FRAMES,
                                       LEAVE_BURST_FIRST_COLOUR, LEAVE_BURST_END_COLOUR, r * 256);
}
