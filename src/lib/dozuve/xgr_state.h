// The start-up state of the screen library's settings: fonts, prompt text functions, full-screen flag, cursor.
#pragma once

// The built-in fonts not yet made, the prompts drawn and measured with the built-in fonts, windowed, the cursor
// without image, handlers or prompts. An open screen stays open (a window is the program's until it ends).
void xgrStateReset();
