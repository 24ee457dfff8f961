// Stand-in: the in-game interface's keyboard capture flag, key intake and camera option sync (they do nothing yet).
#include "interface/keyboard_standin.h"

int32_t keyboardCaptured = 0;

void aciKeyPush(int /*KeyCode*/) {}

void aciSyncOptionMenu() {}
