// The universe's worlds, towns, passages and shops, and the world table by index.
#pragma once

#include <cstdint>
#include <string>

#include "lib/zurur/xreader.h"
#include "universe/ekt_bunch.h"
#include "universe/ekt_items.h"
#include "universe/ekt_list.h"

class ektFlyFarmer;
class ektDolly;

// The goods and cars a town offers, with its price table.
class ektShop : public listElem {
public:
    ektMechos* cars = nullptr;
    ektItem* items = nullptr;
    int32_t* prices = nullptr;  // 3 rows of ItemTypeCount: asking price, price paid, demand pattern
    uint8_t* flags = nullptr;   // per item type: stocked
    int typeCount = 0;          // the item type count the table was made for
    int arrival = 0;

    int32_t* priceRow() { return prices; }
    int32_t* sellRow() { return prices + typeCount; }
    int32_t* demandRow() { return prices + 2 * typeCount; }

    // Exchanges a tovrel's car: the old one joins the shop and a car of the first two groups leaves it
    // (with a mask: the dearest from the first car that shares a flag; without: a random type's first car).
    void takeCar(ektMechos*& car, int mask);
    // The Gamer's offer of this shop as interface lists; the town's treasure offer becomes the pending one.
    void prepare_list_for_ActInt(ektActInt*& carList, ektActInt*& goodsList, int isEscave);
    // Takes an offer back into the shop; both lists are freed and left empty.
    void takeBack(ektActInt*& carList, ektActInt*& goodsList);
    // Refills the everyday goods of the shop.
    void restock();
    // Whether the shop holds an item of the type.
    bool hasItem(int type) const;
    // A new item of the type with its default parameters at the end of the goods; the type's flag is set.
    ektItem* addItem(int type);
};

// An empty shop for the current item types; its demand row is drawn from the game random generator.
ektShop* ektNewShop();
// Deletes a shop with its cars and items.
void ektFreeShop(ektShop* shop);

class ektWorld;
class ektPassage;

// The fields common to an escave and a spot, in their order.
class ektTown : public ektTarget, public listElem {
public:
    std::string name;
    int goodsCount = 0;
    ektTradeItem* goods = nullptr;     // goods links
    ektTradeItem* incoming = nullptr;  // incoming goods
    ektWorld* world = nullptr;
    ektShop* shop = nullptr;    // always present in an escave
    ektItem* treasure = nullptr;  // at most one from the file; parameter 1 becomes 1 once stolen
    int busy = 0;
    int gamerVisits = 0;  // the Gamer's arrivals here (the town's further saved word)
    int tasksDone = 0;
    int firstTask = 0;
    int taskCount = 0;
    int tasksDoneSnapshot = 0;
    int passengers[10] = {};
    int visitPassengers = 0;
    int passengerLock = 0;

    const char* GetName() override { return name.c_str(); }

    // Ages the passenger lock at a restock.
    void agePassengerLock();

protected:
    // Appends an incoming-goods entry to the destination of every goods link of this town; false when a
    // destination names no town.
    bool linkGoods();

    // The record after the name: world, position, treasure and goods links (`spot` picks the shop rule).
    XLoadStatus readTown(PrmFile& file, const char* name, bool spot);
};

// A large town with a production bunch.
class ektEscave : public ektTown {
public:
    ektBunch* bunch = nullptr;

    // Reads a record of escaves.prm after its name.
    XLoadStatus read(PrmFile& file, const char* name);
    // Resolves the goods links into the destinations' incoming goods.
    XLoadStatus link_good();
    // Exchanges the car of a tovrel resting here (mode 2); returns whether the tovrel has a car, 0 while the
    // escave or its world is busy.
    int changeCar(ektMechos*& car, int mode);
};

// A small town; its shop exists only when its world had an escave when the spot was read.
class ektSpot : public ektTown {
public:
    // Reads a record of spots.prm after its name.
    XLoadStatus read(PrmFile& file, const char* name);
    // Resolves the goods links into the destinations' incoming goods.
    XLoadStatus link_good();
};

// A passage from one world to another.
class ektPassage : public ektTarget, public listElem {
public:
    std::string name;
    ektWorld* from = nullptr;
    ektWorld* to = nullptr;
    int closed = 0;

    const char* GetName() override { return name.c_str(); }
    // Reads a record of passages.prm after its name.
    XLoadStatus read(PrmFile& file, const char* name);
};

// A world of the universe; its first escave is the main town whose bunch drives the world's cycles.
class ektWorld : public listElem {
public:
    std::string name;
    int log2Width = 0;
    int log2Height = 0;
    int width = 0;
    int height = 0;
    int index = 0;
    int visits = 0;
    ektEscave** escaves = nullptr;
    int escaveCount = 0;
    ektSpot** spots = nullptr;
    int spotCount = 0;
    ektPassage** passages = nullptr;
    int passageCount = 0;
    ektItem* items = nullptr;
    ektFlyFarmer* flyFarmers = nullptr;
    int busy = 0;

    const char* GetName() override { return name.c_str(); }
    // Reads a record of worlds.prm after its name.
    XLoadStatus read(PrmFile& file, const char* name);
    // A new dolly of the bios in this world, or null when the world already holds one of that bios.
    ektDolly* newDolly(int bios);
    // Whether the world holds a dolly of the bios.
    bool hasDolly(int bios) const;
    // The first stock of one item type in this world's towns.
    void placeStock(int type);
    // The restock of every town of the world (and the return of world 1's treasure).
    void restock();
    // Every tovrel of this world heading for `target` turns to the destination of the cycle game of the main
    // town; fatal without such a game.
    void remove_target(ektTarget* target, int targetType);
    // The fly farmer within 511 of (x, y), else the first one, else null; `key` must be 3.
    ektFlyFarmer* get_anymal(int x, int y, int key);
    // The main town (first escave), or null.
    ektEscave* mainTown() const { return escaveCount > 0 ? escaves[0] : nullptr; }
};

// Deletes a world with its arrays, items and fly farmers; an escave or spot with everything it owns.
void ektFreeWorld(ektWorld* world);
void ektFreeTown(ektTown* town);

// The ten universe worlds by index 0..9 (null where the universe has no such world).
extern ektWorld* WorldTable[10];
// Set when the bunch of the main town of the Gamer's world has no production cycle left.
extern int worldNoCycleLeft;
// The same flag under the universe's own name.
inline int& NoCycleLeft = worldNoCycleLeft;
// Current cycle of the main town of the Gamer's world (0 when that world has no escave).
extern int CurrentCycle;
// The same index as the menus' terrain brush asks for it.
int aciGetWorldState();
