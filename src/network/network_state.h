// The shared state of src/network put back to its values at program start, in one call (the test fixtures use it).
#pragma once

// The game-on and in-world flags, the connection's client number, protocol level, start time, server table,
// reconnections left and attached server entry, the game parameters, the players, the time ring and update
// period, the traffic counts, the world status and the own body, and the send and receive buffers (emptied)
// return to what they are when the program starts. The socket, the chat list and the send and clock functions
// are left to their owners.
void networkStateReset();
// The functions the layer calls out through, as at program start: the socket's own send, the platform clock,
// the frame counter of no game and no beep for a chat line. Apart from the state above, since a test sets its
// own before it resets the state.
void networkHooksReset();
