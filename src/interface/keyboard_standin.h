// Stand-in: the in-game interface's keyboard capture flag, until the in-game menu and the chat window own it.
#pragma once

#include <cstdint>

// 1 while the in-game menu or the chat window owns the keyboard, else 0.
extern int32_t keyboardCaptured;
