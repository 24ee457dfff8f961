// The universe's lists, tables and global values, the route table, the Gamer's record, and its release.
#pragma once

#include <cstdint>
#include <string>

#include "universe/ekt_actors.h"
#include "universe/ekt_bunch.h"
#include "universe/ekt_items.h"
#include "universe/ekt_task.h"
#include "universe/world_table.h"

// Heads of the object lists, in file (or creation) order.
extern ektWorld* WorldList;
extern ektEscave* EscaveList;
extern ektSpot* SpotList;
extern ektPassage* PassageList;
extern ektBunch* BunchList;
extern ektTabuTaskType* TaskList;
extern ektElement* ElementList;  // every dolly and tovrel, in creation order
extern ektDolly* DollyList;      // every dolly, through its listElem part

// Task table (pointers in file order) and its count.
extern ektTabuTaskType** TaskTable;
extern int TaskCount;

extern ektTovrel* Gamer;
extern int TovrelIdCounter;
extern int DollyIdCounter;
extern int TovrelCount;  // the number read from tovrels.prm
// The item types a new game's Gamer carries from the start (the names after the count in tovrels.prm).
constexpr int ektMaxStartItems = 16;
extern int GamerStartItems[ektMaxStartItems];
extern int GamerStartItemCount;
extern int UniquePoponkaColour;

// Appends an actor to the element list.
void ektLinkElement(ektElement* e);

// The Gamer's statistics and ratings: 77 words.
struct ektGamerResult {
    static constexpr int size = 77;
    int32_t words[size];

    ektGamerResult() { reset(); }
    // The values of a new game (LUCK 15, the cirt sums and the good larva -1, delivery bonus levels 1).
    void reset();
};

extern ektGamerResult GamerResult;
// Words of the Gamer's record under their own names.
inline int32_t& LUCK = GamerResult.words[43];
inline int32_t& DOMINANCE = GamerResult.words[44];
inline int32_t& LuckBonus = GamerResult.words[57];
inline int32_t& DominanceBonus = GamerResult.words[58];
inline int32_t& PlayerKills = GamerResult.words[38];        // tovrels destroyed by the player
inline int32_t& ContinuationFlag = GamerResult.words[41];  // the destroyed vehicle carried an item of code 40

// Next-world hops between worlds 0..3: 4-bit hops, low nibble first; 15 means the destination itself.
extern const int32_t RouteTable[4][4];

// Deletes the whole universe in its fixed order and leaves every head and table empty.
void ektFreeUniverse();

// A universe set aside while a saved one is read in its place: the list heads and tables with every value the
// universe block's reader sets. The reader works on the globals; the live universe waits here untouched until the
// whole save has been read (then it is freed) or a block has failed (then it comes back whole).
struct ektUniverseHold {
    ektWorld* worlds = nullptr;
    ektEscave* escaves = nullptr;
    ektSpot* spots = nullptr;
    ektPassage* passages = nullptr;
    ektBunch* bunches = nullptr;
    ektTabuTaskType* tasks = nullptr;
    ektElement* elements = nullptr;
    ektDolly* dollies = nullptr;
    ektTabuTaskType** taskTable = nullptr;
    int taskCount = 0;
    ektTovrel* gamer = nullptr;
    ektWorld* worldTable[10] = {};
    ektItemType** itemTypes = nullptr;
    int itemTypeCount = 0;
    ektMechosType** mechosTypes = nullptr;
    int mechosTypeCount = 0;
    int mechosGroupCount[3] = {};
    int tovrelIdCounter = 1, dollyIdCounter = 1, tovrelCount = 0;
    int uniquePoponkaColour = 0;
    ektGamerResult gamerResult;
    int noCycleLeft = 0, arrivalNoCycleLeft = 0, currentCycle = 0;
    int currentWorld = 0, arrivalCarType = 0;
    int halfStepToggle = 0, cycleCheckRequest = 0, actIntVersion = 0;
    int clock[5] = {};
    std::string townTransition;
    bool held = false;  // a universe waits here
};

// Sets the live universe aside in `hold` (nothing is freed) and leaves the globals as ektFreeUniverse leaves
// them; the other values stay as they are, as the reader finds them after ektFreeUniverse.
void ektSetUniverseAside(ektUniverseHold& hold);
// Frees the universe the globals hold and puts the one set aside back, every value as it was.
void ektPutUniverseBack(ektUniverseHold& hold);
// Frees the universe set aside; the globals keep theirs.
void ektFreeUniverseAside(ektUniverseHold& hold);

// Every global value of the universe back to its start: the list heads, tables and counts empty, the Gamer's
// record as in a new game, the clock, the cycle, the town names, the step and network values, and the
// interface lists freed. The universe itself is not freed: one that was made is released with ektFreeUniverse
// first; records a caller linked into the lists by hand are simply forgotten.
void universeStateReset();
