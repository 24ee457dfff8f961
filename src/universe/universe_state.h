// The universe's lists, tables and global values, the route table, the Gamer's record, and its release.
#pragma once

#include <cstdint>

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

// Every global value of the universe back to its start: the list heads, tables and counts empty, the Gamer's
// record as in a new game, the clock, the cycle, the town names, the step and network values, and the
// interface lists freed. The universe itself is not freed: one that was made is released with ektFreeUniverse
// first; records a caller linked into the lists by hand are simply forgotten.
void universeStateReset();
