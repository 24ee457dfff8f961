// The base library's start-up state: xtStateReset puts the pump, the clock hooks and the function lists back.
#pragma once

// The message ring emptied, no event handler, key hook, quant or exit function, no runtime object table, the
// platform clock and delay, no present hook and a frame ratio of 1, as when the program starts.
void xtStateReset();
