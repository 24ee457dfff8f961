// Stand-in: the in-game interface's location calls of the game's run-time objects and its game load, until the
// town entry and exit and the saved game are built.
#pragma once

void aciLoadGame();          // nothing yet
void aciEnterLocation();     // only the game's side: CurrentWorld := -1, the interface holds the palette
void aciLeaveLocation();     // the palette is the game's again; the next game frame draws the whole panel
