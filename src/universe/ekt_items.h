// Items, cars and their type tables: ektItem, ektTradeItem, ektMechos, ektActInt, ektItemType, ektMechosType.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lib/zurur/xreader.h"
#include "universe/ekt_list.h"

class PrmFile;

// The item types the universe names by their fixed index reach up to this one.
constexpr int ektMinItemTypes = 53;
// The car types the universe names by their fixed index reach up to this one.
constexpr int ektMinMechosTypes = 24;

// A thing in a shop, a cargo, a treasure list or lying in a closed world.
class ektItem : public ektTarget, public listElem {
public:
    int placement = 0;  // the interface's placement value
    int type = 0;       // item type index
    int param1 = 0;
    int param2 = 0;
};

// A goods link of a town (type and destination) or an incoming-goods entry (type only).
class ektTradeItem : public listElem {
public:
    int type = 0;
    std::string destination;  // empty in an incoming-goods entry
};

// A car.
class ektMechos : public listElem {
public:
    int type = 0;    // car type index
    int colour = 0;  // bios 0..2, 3 once that world's bunch has no cycle left
    int flags = 0;   // 1 may race, 2 first group, 4 may steal, 8 may hunt, 16 on sale
    int kept = 0;    // armor and passage count kept while the player is not in it

    // Recomputes the flags from the type: the on-sale bit stays, a first-group car may race (and steal and
    // hunt when its type's class is 2 to 4); other cars keep only the on-sale bit.
    void update();
};

// A car or item as the interface shows it.
class ektActInt : public listElem {
public:
    int ui[2] = {0, 0};
    int code = 0;
    int price = 0;
    int sellPrice = 0;
    int param1 = 0;
    int param2 = 0;

    // Makes the record the task letter of task (n + the first task of the Gamer's town - 1), both prices 1.
    void fill(int n);
    // Appends the seven int32 fields in order (little-endian).
    void save(std::vector<uint8_t>& out) const;
    // Reads the seven fields; with `itemFlag` set, a record of an item type of kind 3 read after a universe block
    // of version 2 or less has its two parameters in swapped order. A short read fails the reader.
    void load(XReader& in, int itemFlag);
};

// The version of the universe block read last (the record reader consults it); 14 when none was read.
extern int ektActIntVersion;

// One record of item.prm.
struct ektItemType {
    std::string name;
    int kind = 0;
    int altCode = 0;    // alternate interface code character
    int code = 0;       // interface code character
    int sizeClass = 0;  // 0..3: the cargo room it takes
    int stock = 0;
    int param1 = 0;
    int param2 = 0;
    int gained = 0;

    // Reads the eight tokens of a record.
    XLoadStatus load(PrmFile& file);
};

// One record of car.prm.
struct ektMechosType {
    std::string name;
    int mclass = 0;
    int variant = 0;  // third group only, 0..3
    int price = 0;
    int sellPrice = 0;
    int capacity[4] = {0, 0, 0, 0};  // cargo room by size class
    int owned = 0;
    int kills = 0;
    int params[12] = {};  // vehicle parameters: [1] max armour, [2] max energy, [3] energy recovery

    // Reads the twenty tokens of a record.
    XLoadStatus load(PrmFile& file);
};

// Item type table of item.prm (index = position in the file) and its count.
extern ektItemType** ItemTypeTable;
extern int ItemTypeCount;
// Car type table of car.prm, its count and the sizes of the three car groups.
extern ektMechosType** MechosTypeTable;
extern int MechosTypeCount;
extern int MechosGroupCount[3];

// Index of the item type or car type named exactly `name`, -1 when none.
int ektItemTypeByName(const char* name);
int ektMechosTypeByName(const char* name);
// Item type index of an interface code: 'H' and 'G' give 30; else the first alternate code, then the first code.
int ektItemTypeByCode(int code);
// Model index of a car type: itself for the first two groups, four models per third-group type.
int ektMechosModel(int type);

// Deletes every item of a list and clears its head.
void ektFreeItemList(ektItem*& head);
template <class T> void ektFreeList(T*& head) {
    while (head) {
        T* e = head;
        head = ektNext(e);
        delete e;
    }
}
// Frees both type tables (with their names).
void ektFreeItemTypes();
void ektFreeMechosTypes();
