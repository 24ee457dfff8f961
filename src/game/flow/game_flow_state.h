// The game flow's globals put back to their values at program start, in one call (the test fixtures use it).
#pragma once

// The leave request and its end type, the leave mode, the town leave request, the fade flag, the resume flag,
// the game view's half sizes, the picture object's key and mouse flags, the steps (the real ones again) and the
// run-time object observer return to what they are when the program starts.
void gameFlowStateReset();
