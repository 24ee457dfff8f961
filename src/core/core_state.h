// The shared state of src/core put back to its values at program start, in one call (the test fixtures use it).
#pragma once

// CurrentWorld, the world-open and world-active flags, the game random state, the object size factor, the network
// frame time, the language flag, the network start's default name and password and every ViewState value return
// to what they are when the program starts.
void coreStateReset();
