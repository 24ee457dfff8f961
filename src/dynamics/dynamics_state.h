// The shared state of src/dynamics put back to its values at program start, in one call (the test fixtures use it).
#pragma once

// The common parameters (all at their defaults, as before "common.prm" is read), the motion scale and world
// group, the brake counters, the terrain sampling flags and the frame's external acceleration and torque return
// to what they are when the program starts.
void dynamicsStateReset();
