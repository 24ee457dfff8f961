// The requests the interface leaves for the player's unit (a world chosen for a jump, a vehicle chosen in the
// vehicles menu), taken by the player's driving branch.
#pragma once

#include <cstdint>

class TovrelUnit;

// The requests the interface's events leave for the player's vehicle: the modes asked of its two special devices
// (0 none).
extern int32_t playerDeviceRequestA;
extern int32_t playerDeviceRequestB;
// The universe world chosen on the worlds map for a jump (-1 none), and the network player chosen on the network
// players menu (its entry's code, 0 none); the player's unit reads and clears them.
extern int aciWorldJumpRequest;
extern int aciVehicleRequest;

void tovrel_pending_requests(TovrelUnit& unit);
