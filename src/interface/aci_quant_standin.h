// Stand-in: the in-game interface's per-frame steps, the in-game menu step and the network player menu.
#pragma once

#include <cstdint>

// The interface's step in driving mode (input, event ring, timers); does nothing yet.
void aciQuant();
// One step of the in-game menu; nonzero once the menu has closed. Until the menu is built it closes at once,
// so Escape never leaves the game paused.
int acsQuant();
// Adds an entry to the network players menu; does nothing yet.
void aciAddNetPlayerItem(int modelIndex, int code);

// Dispatcher flags set by the mouse callbacks: a left or right press pending, the mouse moved.
enum : uint32_t { ACI_LEFT_PRESS = 0x2, ACI_RIGHT_PRESS = 0x4, ACI_MOUSE_MOVED = 0x8 };

class actIntDispatcher {
public:
    uint32_t flags = 0;
    void quant() {}      // timers and animation of menus, buttons and counters
    void flush_all() {}  // redraw and flush in driving mode
};
extern actIntDispatcher aciDispatcher;
// The dispatcher while the interface exists (aciInit to aciFinit), else null.
extern actIntDispatcher* aciCurrentDispatcher;
