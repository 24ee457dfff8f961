// Stand-in: the in-game interface's keyboard capture flag, key intake and camera option sync, until the interface is built.
#pragma once

#include <cstdint>

// 1 while the in-game menu or the chat window owns the keyboard, else 0.
extern int32_t keyboardCaptured;
// Set by the first interface start: from then on the key intake takes keys.
extern int32_t aciKeysEnabled;
// Puts the key code into the shared key ring as a press while the interface accepts keys.
void aciKeyPush(int KeyCode);
// Stores the camera mode flags into options 42 to 44 and their menu items, then writes options.dat.
void aciSyncOptionMenu();
