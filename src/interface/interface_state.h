// The shared state of src/interface put back to its values at program start, in one call (the test fixtures use it).
#pragma once

// The cash, the stand-ins' network options, driving indicators, keyboard capture and view record, and the
// message prompt (freed), the colour schemes, cell sizes and cell mask, the town drawing switch and the closed
// menus' view hook return to what they are when the program starts.
void interfaceStateReset();
