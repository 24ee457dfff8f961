// The object system's globals put back to their values at program start, in one call (the test fixtures use it).
#pragma once

// The record of all world objects (empty lists, no first quant), the frame's network time and projection flag,
// and the network id values (client bits, id base, serial counters and offset) return to what they are when the
// program starts. The objects a caller connected are forgotten, not freed.
void gameObjectsStateReset();
