// Stand-in: the looping-sound request bits written by the motion code of the player's vehicle.
#pragma once

#include <cstdint>

// 1 copter rig, 2 crot rig, 4 cutter rig, 8 underwater, 0x10 engine.
extern int32_t loopRequest;
