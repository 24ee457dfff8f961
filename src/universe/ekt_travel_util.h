// Small helpers shared by the tovrels' travel and life cycle.
#pragma once

#include "lib/zurur/xerrh.h"
#include "universe/ekt_random.h"
#include "universe/universe_state.h"

// The cirt item type (a dolly's closeness record) and the item kinds the thieves and couriers take.
constexpr int ektCirtItemType = 22;

// The bunch of a world's main town, null when the world has no escave.
ektBunch* ektMainBunch(const ektWorld* world);
ektBunch* ektMainBunch(int worldIndex);
// Sets the four words of an order.
void ektSetOrder(ektOrder& order, int state, int mode, int targetType, ektTarget* target);
// Number of hunters among the tovrels, not counting `except`.
int ektHunterCount(const ektTovrel* except);
// The first passage of `from` that leads to `to`, null when none.
ektPassage* ektPassageBetween(const ektWorld* from, const ektWorld* to);
// Whether buildWay finds every passage of the way from world a to world b (it stops the game where one lacks).
bool ektWayExists(const ektWorld* a, const ektWorld* b);
// The town a cycle game names by its kind (1 escave, 0 spot), null for none.
inline ektTown* ektGameTown(int kind, listElem* town) {
    if (!town)
        return nullptr;
    if (kind == 1)
        return static_cast<ektEscave*>(town);
    if (kind == 0)
        return static_cast<ektSpot*>(town);
    return nullptr;
}
// A new item of the type with its default parameters, null for a type outside the table.
ektItem* ektNewCargoItem(int type);
// The item kind of a type, -1 outside the table.
inline int ektItemKind(int type) { return type >= 0 && type < ItemTypeCount ? ItemTypeTable[type]->kind : -1; }
inline int ektItemCode(int type) { return type >= 0 && type < ItemTypeCount ? ItemTypeTable[type]->code : -1; }
