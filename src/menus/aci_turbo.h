// The turbo setting of the in-game menu's switch, kept as the last word of "options.dat".
#pragma once

#include <cstdint>

// 1: the turbo is on while the turbo key is not held (the in-game menu's switch).
extern int32_t turboInverted;
