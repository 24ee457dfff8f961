// The cycle games (RACE and HARVEST): their start and end, the Gamer's results and rewards, the race goods.
#pragma once

#include <cstdint>

class ektBunch;
class ektTovrel;
struct ektCycleGame;

// Starts the RACE or HARVEST of the bunch's current cycle.
void ektCycleGameStart(ektBunch* bunch);
// Evaluates the game of the bunch's cycle that ends.
void ektCycleGameEnd(ektBunch* bunch);
// The Gamer's delivery at the town for the game of the current cycle of its world's main bunch: a race's place
// or a harvest's amount (0 when there is none).
int ektCycleGameResult(ektTovrel* gamer, const char* townName);
// Ratings and cash for the place of the Gamer's result.
void ektRaceReward();
// One unit of the race's goods for a rival waiting at its start town; 1 when one took it.
int ektGiveRaceGoods(ektCycleGame* game);
// The racers' start delay: (DOMINANCE + DominanceBonus) x RaceWaitBase / 100 + RaceWaitBase.
int ektRaceStartDelay();

// The base of the racers' start delay (initially 300); the dialogue lowers it.
extern int RaceWaitBase;

class listElem;
class ektItem;
// The game of the bunch's current cycle, null when none.
ektCycleGame* ektCurrentGame(ektBunch* bunch);
// Whether a game's town (kind 1 escave, 0 spot) exists and is named `name`.
bool ektGameTownIs(int kind, listElem* town, const char* name);
// The carried amount of a type: the number of its items, for crop types 35 and 36 the sum of their second
// parameters.
int ektCropAmount(const ektItem* cargo, int type);
// Deletes every item of the type from a list; returns how many left it.
int ektDeleteItemsOfType(ektItem*& list, int type);
