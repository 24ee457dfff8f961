// Start and end of the game of a bunch's current cycle.
#pragma once

class ektBunch;

// Starts the RACE or HARVEST of the bunch's current cycle.
void ektCycleGameStart(ektBunch* bunch);
// Evaluates the game of the bunch's cycle that ends.
void ektCycleGameEnd(ektBunch* bunch);

// The base of the racers' start delay (initially 300); the dialogue lowers it.
extern int RaceWaitBase;
