// Stand-in: the town-visit entry points and the dialogue set-up that the game's run-time objects call, until the
// town visits and the dialogue are built.
#pragma once

class ektWorld;

void ektEnterEscave();                 // arriving in a town: the world is closed
void ektFirstEscaveEnter(int resume);  // the first town of a game: the current world becomes the Gamer's
// The departure settlement: the current world is the Gamer's again; returns its universe record (or null).
ektWorld* ektTownLeave();
void createDiagenDispatcher();         // the dialogue dispatcher (nothing yet)
