// Shops, items and prices: stocking, car exchange, the town offer, demand, item codes and effects, new Gamers.
#pragma once

#include <cstdint>

#include "lib/zurur/xreader.h"
#include "universe/universe_state.h"

// The shop's view of one production cycle: its progress counter and the counter value that ends it.
struct ektCycleScale {
    int counter = 1;
    int cirtQ = 1;
};

// Prices are held in 64 bits while they are scaled and stored clamped to the int32 range.
int32_t ektClampPrice(int64_t v);
// A new record of an interface list: its code, the two prices clamped to the int32 range and its two words.
class ektActInt;
ektActInt* ektNewActInt(int code, int64_t price, int64_t sell, int p1, int p2);
// The production-cycle step of a price pair: price x (a + 2b) / 2b, sell x (a + b) / 2b, truncated.
void ektCycleScalePrices(int64_t& price, int64_t& sell, ektCycleScale c);
// The dominance step with the rating sum s (DOMINANCE + DominanceBonus, m = s / 100): above 100 counts as
// 100; 1..100 moves both to their middle by s x (price - sell) / 200; -100..0 scales price by (100 - s)
// and sell by (100 + s) percent; below -100 doubles the price and zeroes the sell price.
void ektDominancePrices(int64_t& price, int64_t& sell, int64_t s);

// The cycle of the main town of a world (counter a, cirtQ b), a = b = 1 when the world has no escave.
ektCycleScale ektMainCycleScale(const ektWorld* world);
// Whether the bunch of the main town of the Gamer's world has no cycle left (status 2).
bool ektGamerWorldDead();

// Resolves the goods links of every escave and spot (their incoming goods are rebuilt).
XLoadStatus ektLinkAllGoods();
// The first stock of a new universe: every item type into the worlds its kind names.
void ektFirstStock();
// The set-up's step after the world arrays of a new universe (ektNewUniverseSteps::afterWorldArrays): the
// goods links resolved, then the first stock; a link to no town is fatal.
XLoadStatus ektLinkAndStock();
void ektLinkAndStockOrAbort();

// A new item of the type with its default parameters at (x, y) appended to the world's item list; null
// (nothing made) for a type or world that does not exist.
ektItem* ektCreateItem(int x, int y, int placement, int type, int world);
// A random item type of a kind: 1, 2, 6 or 7; -1 for any other kind (and when no type can qualify).
int ektRandomItemType(int kind);
// The interface code of an item: -1 for type -1; fatal for a type past the table.
int ektSetItemType(int type, int param1, int param2);
int ektSetItemType(const ektItem* item);
// Demand level 1 to 3 of the item's type in the first town that sends such goods; 2 when none does.
int ektItemDemand(const ektItem* item);
// The Gamer gained or lost an item: special bonuses and the first-gain rise of DOMINANCE.
void ektItemEffect(int type, int gained, int special);

// The tovrel takes the Gamer's place; the old Gamer becomes a former Gamer with the tovrel's id.
void ektSwapGamer(ektTovrel* tovrel);
// A resting tovrel becomes the Gamer (takeTovrel), or the Gamer gets a cheap car of the escave's shop.
void ektMakeNewGamer(ektEscave* escave, int takeTovrel);
