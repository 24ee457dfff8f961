// Stand-in: the in-game menu step.
#pragma once

// One step of the in-game menu; nonzero once the menu has closed. Until the menu is built it closes at once,
// so Escape never leaves the game paused.
int acsQuant();
