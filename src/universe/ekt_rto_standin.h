// Stand-in: the universe's entry points that the game's run-time objects call on the way into and out of
// worlds and towns, until the universe simulation is built.
#pragma once

void uniTovrPrepare();                 // builds a new universe (nothing yet)
int ektPrepareWorld(int resume);       // settles the player's trade (nothing yet); the current world
void ektLoadWorld();                   // opens the current world (open_world)
void ektPlaceTovrels();                // places the vehicles (none yet) and starts the world's music
void ektEnterWorld();                  // leaving a town: banner, world opened, palette set
void ektEnterEscave();                 // arriving in a town: the world is closed
void ektFirstEscaveEnter(int resume);  // the first town of a game (nothing yet)
void createDiagenDispatcher();         // the dialogue dispatcher (nothing yet)
