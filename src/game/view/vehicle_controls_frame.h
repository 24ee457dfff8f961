// The player's driving controls of a frame, read once from the held keys, their bindings and the menus.
#pragma once

#include "dynamics/vehicle_controls.h"

// The controls as the keys, the bindings, the inverted-turbo option and the menus' hold on the keyboard give them now.
VehicleControls readVehicleControls();

// Fills `playerControls` for this frame; the world quant calls it before any object moves.
void buildPlayerControls();
