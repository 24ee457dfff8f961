// The network game's routing and start globals put back to their values at program start, in one call (the test
// fixtures use it).
#pragma once

// The world entry status, the glory places (freed) with their index and random state, and the route observer
// return to what they are when the program starts.
void gameNetStateReset();
