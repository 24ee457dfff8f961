// Stand-in: the in-game interface's keyboard capture flag and camera option sync (nothing yet); the key intake
// puts presses into the shared key ring once the interface has started.
#include "interface/keyboard_standin.h"

#include "menus/iscreen_input.h"

int32_t keyboardCaptured = 0;
int32_t aciKeysEnabled = 0;

void aciKeyPush(int KeyCode) {
    if (aciKeysEnabled && iscreen_key_buffer)
        iscreen_key_buffer->put(KeyCode, 1);
}

void aciSyncOptionMenu() {}
