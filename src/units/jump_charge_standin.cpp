// Stand-in: one frame of charging the player's jump, until the vehicles and their energy are built.
#include "units/jump_charge_standin.h"

#include "dynamics/common_params.h"
#include "terrain/object.h"

int jump_charge_step(Object* vehicle) {
    ++vehicle->jump_charge;
    return vehicle->jump_charge > commonParameters.max_jump_power;
}
