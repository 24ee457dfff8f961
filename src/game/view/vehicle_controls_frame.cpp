// The player's driving controls of a frame, read once from the held keys, their bindings and the menus.
#include "game/view/vehicle_controls_frame.h"

#include "core/controls.h"
#include "interface/acs_menu.h"
#include "menus/aci_turbo.h"

// Samples the bound driving actions into one VehicleControls value. buildPlayerControls stores
// that value in playerControls, so a key change later in the frame does not alter it until the
// next call.
VehicleControls readVehicleControls() {
    VehicleControls k;
    k.keysTaken = keyboardTaken != 0;
    // While the keyboard is taken no binding is read, so the other fields keep the values
    // VehicleControls starts with.
    if (k.keysTaken)
        return k;
    k.forward = controls_action_pressed(ACTION_FORWARD);
    k.backward = controls_action_pressed(ACTION_BACKWARD);
    const bool turboHeld = controls_action_pressed(ACTION_TURBO);
    k.turbo = turboHeld || turboInverted;
    k.handBrake = controls_action_pressed(ACTION_HAND_BRAKE);
    k.turnLeft = controls_action_pressed(ACTION_TURN_LEFT);
    k.turnRight = controls_action_pressed(ACTION_TURN_RIGHT);
    k.sideLeft = controls_action_pressed(ACTION_SIDE_LEFT);
    k.sideRight = controls_action_pressed(ACTION_SIDE_RIGHT);
    k.jump = controls_action_pressed(ACTION_JUMP);
    k.up = controls_action_pressed(ACTION_UP);
    k.down = controls_action_pressed(ACTION_DOWN);
    return k;
}

void buildPlayerControls() { playerControls = readVehicleControls(); }
