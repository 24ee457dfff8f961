// Stand-in: the in-game menu step and the network player menu.
#pragma once

// One step of the in-game menu; nonzero once the menu has closed. Until the menu is built it closes at once,
// so Escape never leaves the game paused.
int acsQuant();
// Adds an entry to the network players menu; does nothing yet.
void aciAddNetPlayerItem(int modelIndex, int code);
