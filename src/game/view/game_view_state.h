// The game view's globals put back to their values at program start, in one call (the test fixtures use it).
#pragma once

// The key bindings (freed) and the keyboard state function, the current game view, the pause state, the frame
// and frame-rate counters, the redraw and overlay flags, the interface's palette hold, the projection tick, the
// frame observer and the screenshot counter return to what they are when the program starts.
void gameViewStateReset();
