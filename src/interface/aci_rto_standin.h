// Stand-in: the in-game interface's location calls of the game's run-time objects and its game load, until the
// town entry and exit and the saved game are built.
#pragma once

void aciLoadGame();          // nothing yet
void aciEnterLocation();     // only the game's side: CurrentWorld := -1, the interface holds the palette
void aciLeaveLocation();     // the interface releases the palette
