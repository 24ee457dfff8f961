// Stand-in: the in-game interface's per-frame steps, the in-game menu step and the network player menu.
#pragma once

// The interface's step in driving mode (input, event ring, timers); does nothing yet.
void aciQuant();
// One step of the in-game menu; nonzero once the menu has closed. Until the menu is built it closes at once,
// so Escape never leaves the game paused.
int acsQuant();
// Adds an entry to the network players menu; does nothing yet.
void aciAddNetPlayerItem(int modelIndex, int code);

class actIntDispatcher {
public:
    void quant() {}      // timers and animation of menus, buttons and counters
    void flush_all() {}  // redraw and flush in driving mode
};
extern actIntDispatcher aciDispatcher;
