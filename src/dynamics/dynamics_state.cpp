// The shared state of src/dynamics put back to its values at program start.
#include "dynamics/dynamics_state.h"

#include "dynamics/dynamics_links.h"

#include "terrain/common_params.h"
#include "dynamics/motion_scale.h"
#include "terrain/terrain_sampling.h"
#include "dynamics/vehicle_controls.h"
#include "dynamics/vehicle_motion.h"

VehicleControls playerControls;
DynamicsLinks dynamicsLinks;

void dynamicsStateReset() {
    commonParameters = CommonParameters{};
    motionScaleFactor = 1.0;
    motionWorldGroup = 0;
    forwardBrakeCounter = backwardBrakeCounter = 0;
    rowMissingFlag = impactWord = 0;
    externalAcceleration = externalTorque = Real3();
    playerControls = VehicleControls{};
}
