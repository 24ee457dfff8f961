// The universe's values for the dialogue and the interface: the dialogue data values, the arrival statistics,
// the visit and passenger queries, item descriptions, ways between worlds, luck changes and treasure states.
#pragma once

#include <cstdint>

class ektWorld;
class ektTown;
class ektPassage;
class ektActInt;

// The effective values the world open computes (luck 0..100, dominance -100..100).
extern int32_t effectiveLuck, effectiveDominance;
// LUCK + LuckBonus clamped to 0..100 and DOMINANCE + DominanceBonus clamped to -100..100, as shown.
int ektEffectiveLuck();
int ektEffectiveDominance();

// The dialogue data value of a code 0..96; any other code gives 0.
int ektDataValue(int code);
// The Gamer's statistics at a town arrival with trade, counted from its cargo (the town is CurrentTownName).
void ektArrivalStatistics();

// The Gamer's visit count of world 0..9; fatal for another index.
int ektReturnWorldGamerVisit(int world);
// The visit count of the first world whose name begins with the letter; fatal when none does.
int getWorldVisitStats(char letter);
// Passengers of the town of the first letter released in the world of the second letter (fatal without such a
// world; 0 without such a town).
int getPassangerStats(char townLetter, char worldLetter);
// The per-visit passenger count of the first escave (else spot) whose name begins with the letter; 0 when none.
int ektTownPassengers(char letter);
// 1 when the world of the letter (0: the Gamer's) has escaves and the dolly of that cycle of its main bunch is
// not delivered; fatal for a letter that begins no world's name.
int isCycleExist(int cycle, char worldLetter);
// From cycle k - 1 backwards (wrapping) the first live cycle of the Gamer's world's main bunch; -1 when none.
int ektPrevLiveCycle(int k);

// A town's number in a passenger's words: the first index of its task range; a town without tasks (whose first
// index says nothing) takes ektTasklessTownBase plus its place among the towns, escaves first, then spots.
constexpr int ektTasklessTownBase = 0x8000;
int ektTownNumber(const ektTown* town);
// The town whose task range holds the number (escaves first, then spots), or the taskless town of that number,
// else null.
ektTown* ektTownByNumber(int number);
// The Gamer's town: its escave, else its spot (none without a Gamer).
ektTown* ektGamerTown();
// The first escave (else spot) whose name begins with the letter, else null.
ektTown* ektTownByLetter(char letter);

// Description data of a special item: 1 for types 28 and 30..33 (names are "" when no town matches), else 0.
int ektItemInfo(int type, int param, int& kind, int& number, const char*& name, const char*& name2);
// The interface hands over a special item record (a task letter or a passenger).
void ektApplyActIntItem(const ektActInt* record);
// An item leaves the map and goes back to the universe.
void ektReturnItem(int type, int param1, int param2);
// A caught dolly is released on the map at (x, y) in the current world; fatal when no dolly has the id.
void ektFreeDolly(int x, int y, int dollyId);

// The passage of world a to take toward world b, null when a equals b or none leads on.
ektPassage* ektGetPassage(int a, int b);
// The number of passages between two worlds; -1 when either is world 7 (or no world of the universe).
int ektWayLength(int from, int to);

// LUCK - 10 (not below 0), LUCK + v (kept in 0..100), each with its message; the return flag cleared.
void ektLuckMinus10();
void ektLuckAdd(int v);
void ektBoorawchickReturnClear();

// 1 when some escave's (first) or spot's treasure has the type and the state (its first parameter).
int ektTownTreasureState(int type, int state);
// The name of the world of the dolly of cycle n of the Gamer's world's main bunch; null when that world has no
// escave (or no such cycle or dolly).
const char* ektCycleDollyWorld(int cycle);

// The larva preview: word 35 (0 none, 2 a larva, 1 of a dolly of the main town of the Gamer's world) and word 59
// (that dolly's cycle, else -1) of the Gamer's record.
void ektLarvaPreview();
// The cirt preview: words 34 (own) and 33 (foreign) of the Gamer's record from the cirt items of its cargo; -1
// when it carries none; unchanged when its world has no escave.
void ektCirtPreview();
