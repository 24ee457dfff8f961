// Stand-in: the in-game interface's keyboard capture flag (nothing captures the keyboard yet).
#include "interface/keyboard_standin.h"

int32_t keyboardCaptured = 0;
