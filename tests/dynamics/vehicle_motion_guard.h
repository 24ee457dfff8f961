// The globals the vehicle motion tests change, at their start values when the guard is made (the program reset
// puts them back before the next test); a flat view, the box physics and a clock set by hand.
#pragma once

#include <cstdint>

#include "core/core_state.h"
#include "core/view_state.h"
#include "terrain/common_params.h"
#include "dynamics/dynamics_state.h"
#include "dynamics/motion_scale.h"
#include "terrain/terrain_sampling.h"
#include "dynamics/vehicle_controls.h"
#include "dynamics/vehicle_motion.h"
#include "fixtures/box_vehicle.h"
#include "fixtures/view_setup.h"
#include "core/sound_effects.h"
#include "game/sound/sound_state.h"
#include "interface/interface_state.h"
#include "lib/zurur/xrto.h"
#include "terrain/fixed_tables.h"
#include "terrain/map_process_keys.h"
#include "world/world_state.h"

namespace vehicle_test {

// A clock the tests set by hand.
inline int fakeNow = 100000;
inline int fakeTicks() { return fakeNow; }

struct MotionGuard {
    // The terrain's random state is left as it is: the map is the world builder's, which a test may make before
    // the guard.
    MotionGuard() {
        init_fixed_tables();
        resetAll();
        fixtures::flatView(1000, 100, 800, 600);
        fixtures::boxPhysics();
        playerControls.keysTaken = true;  // no controls unless a test asks for them
        fakeNow = 100000;
        xtTicksFunction = fakeTicks;
    }
    static void resetAll() {
        coreStateReset();
        dynamicsStateReset();
        worldStateReset();
        interfaceStateReset();
        soundStateReset();
    }
};

}  // namespace vehicle_test
