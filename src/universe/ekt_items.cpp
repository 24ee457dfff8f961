// Item and car type tables, their lookups and the list release helpers.
#include "universe/ekt_items.h"

#include <cstring>

#include "world/universe_calls.h"

// Holds the item and car type tables with their counts, and looks types up by name or interface
// code. The counts start at 0, so the name lookups answer -1 until the tables are filled. The
// static initialiser at the end hands the item lookups to the world code through
// worldUniverseCalls.
ektItemType** ItemTypeTable = nullptr;
int ItemTypeCount = 0;
ektMechosType** MechosTypeTable = nullptr;
int MechosTypeCount = 0;
int MechosGroupCount[3] = {0, 0, 0};

int ektItemTypeByName(const char* name) {
    if (!name)
        return -1;
    for (int i = 0; i < ItemTypeCount; ++i)
        if (ItemTypeTable[i]->name == name)
            return i;
    return -1;
}

int ektMechosTypeByName(const char* name) {
    if (!name)
        return -1;
    for (int i = 0; i < MechosTypeCount; ++i)
        if (MechosTypeTable[i]->name == name)
            return i;
    return -1;
}

int ektItemTypeByCode(int code) {
    if (code == 'H' || code == 'G')
        return 30;
    // Two full passes: a later type whose altCode matches wins over an earlier type whose plain
    // code matches.
    for (int i = 0; i < ItemTypeCount; ++i)
        if (ItemTypeTable[i]->altCode == code)
            return i;
    for (int i = 0; i < ItemTypeCount; ++i)
        if (ItemTypeTable[i]->code == code)
            return i;
    return -1;
}

int ektMechosModel(int type) {
    if (type < MechosGroupCount[0] + MechosGroupCount[1])
        return type;
    int variant = type >= 0 && type < MechosTypeCount ? MechosTypeTable[type]->variant : 0;
    // With groups of 10, 5 and 6 types (21 in all), type 15 gives 60 + variant + 18 - 63 = 15 +
    // variant and type 16 gives 19 + variant, so the models follow on from the first two groups
    // without a gap.
    return type * 4 + variant + 3 * MechosGroupCount[2] - 3 * MechosTypeCount;
}

void ektFreeItemList(ektItem*& head) { ektFreeList(head); }

void ektFreeItemTypes() {
    for (int i = 0; i < ItemTypeCount; ++i)
        delete ItemTypeTable[i];
    delete[] ItemTypeTable;
    // Clearing the pointer and count together makes a second call harmless and keeps the lookups
    // off freed records.
    ItemTypeTable = nullptr;
    ItemTypeCount = 0;
}

void ektFreeMechosTypes() {
    for (int i = 0; i < MechosTypeCount; ++i)
        delete MechosTypeTable[i];
    delete[] MechosTypeTable;
    MechosTypeTable = nullptr;
    MechosTypeCount = 0;
    MechosGroupCount[0] = MechosGroupCount[1] = MechosGroupCount[2] = 0;
}

// The world's item list reader names its devices' item types by these, and a peer's item codes are checked.
static const bool worldItemTypesLinked = [] {
    worldUniverseCalls.itemTypeByName = ektItemTypeByName;
    worldUniverseCalls.itemCodeKnown = [](int code) -> int {
        for (int i = 0; ItemTypeTable && i < ItemTypeCount; ++i)
            if (ItemTypeTable[i] && (ItemTypeTable[i]->code == code || ItemTypeTable[i]->altCode == code)) return 1;
        return 0;
    };
    worldUniverseCalls.itemTypeCount = [] { return ItemTypeCount; };
    // The index is used unchecked, so callers must keep it from 0 to itemTypeCount - 1.
    worldUniverseCalls.itemTypeCode = [](int type) -> int { return ItemTypeTable[type]->code; };
    return true;
}();
