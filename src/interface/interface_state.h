// The shared state of src/interface put back to its values at program start, in one call (the test fixtures use it).
#pragma once

// The cash, the turbo setting, the indicators' values and dial pictures (freed), the cursors and held buttons,
// keyboard capture and key intake, view record, the event ring with its switches, requests and calls, the animation
// layer (released), the built-in texts, the message prompt (freed), the colour schemes, cell sizes and cell mask, the
// town drawing switch, the closed menus' view hook and the font tables return to what they are when the program
// starts. The fonts are forgotten, not released: a test may have put its own there.
void interfaceStateReset();
