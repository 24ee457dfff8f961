// Tovrel travel with goods: buying, leaving a town toward the next one, aggression, thefts and deliveries.
#include <cstring>

#include "world/ai_message.h"
#include "universe/ekt_travel_util.h"

namespace {

// Treasure-type item kinds taken by thieves; trade goods delivered by couriers.
constexpr int kindLoot = 7;
constexpr int kindGoods = 1;
constexpr int kindRare = 8;
constexpr int poponkaType = 28;
// Draws of a Poponka colour other than the unique one give up after this many.
constexpr int maxColourDraws = 64;

// A null shop, a shop without a flag array and a type outside 0..typeCount - 1 all count as not
// stocked, so callers can ask without checking first.
bool flagSet(const ektShop* shop, int type) {
    return shop && shop->flags && type >= 0 && type < shop->typeCount && shop->flags[type];
}

// A random type below 6 that the shop has stocked; -1 when it stocks none of them.
int randomStocked(const ektShop* shop) {
    bool any = false;
    for (int t = 0; t < 6; ++t)
        any = any || flagSet(shop, t);
    // The draw loop below repeats until it hits a stocked type, so with none stocked it would
    // never end.
    if (!any)
        return -1;
    int t;
    do {
        t = ektRandom(6);
    } while (!flagSet(shop, t));
    return t;
}

// The first item of the list whose type has the kind; null when none.
ektItem* firstOfKind(ektItem* list, int kind) {
    for (ektItem* i = list; i; i = ektNext(i))
        if (ektItemKind(i->type) == kind)
            return i;
    return nullptr;
}

// A type outside the table counts as class 0, which keeps it from indexing MechosTypeTable. The
// car itself must not be null; callers test that first.
bool carClassZero(const ektMechos* car) {
    return car->type < 0 || car->type >= MechosTypeCount || MechosTypeTable[car->type]->mclass == 0;
}

}  // namespace

// The caller owns the returned item until a cargo or shop list takes it over.
ektItem* ektNewCargoItem(int type) {
    if (type < 0 || type >= ItemTypeCount)
        return nullptr;
    auto* item = new ektItem;
    item->type = type;
    item->param1 = ItemTypeTable[type]->param1;
    item->param2 = ItemTypeTable[type]->param2;
    return item;
}

// Adds a new item of the type when it fits; 1 when added.
static int addIfFits(ektTovrel* t, int type) {
    ektItem* item = ektNewCargoItem(type);
    if (!item)
        return 0;
    if (t->addCargo(item, 0))
        return 1;
    // A refused item was not taken into the cargo, so it is still owned here and has to be freed.
    delete item;
    return 0;
}

static void addForced(ektTovrel* t, int type) {
    if (ektItem* item = ektNewCargoItem(type))
        t->addCargo(item, 1);
}

void ektTovrel::buyGoods() {
    // An escave hides the spot completely: when escave is set but has no shop, nothing is bought
    // even if the spot has one.
    const ektShop* shop = escave ? escave->shop : spot ? spot->shop : nullptr;
    if (!car || carClassZero(car) || !shop)
        return;
    // The hunter's outfit ignores the shop's flags. Types 3, 2 and 2 are added if they fit, while
    // the ten items of type 14 go in with addCargo's second argument set to 1.
    if (kind == EKT_HUNTER) {
        addIfFits(this, 3);
        addIfFits(this, 2);
        addIfFits(this, 2);
        for (int i = 0; i < 10; ++i)
            addForced(this, 14);
    }
    // A shop without any of the six everyday goods sells none of them.
    const int first = randomStocked(shop);
    // When the drawn type does not fit, type 0 is tried instead, whether or not the shop stocks
    // it.
    if (first >= 0 && !addIfFits(this, first))
        addIfFits(this, 0);
    // Type 11 takes precedence over a second draw. That draw is independent of the first, so the
    // same type can be bought twice.
    const int second = flagSet(shop, 11) ? 11 : randomStocked(shop);
    if (second >= 0)
        addIfFits(this, second);
    // The random value is drawn before the stock test, so it advances the random sequence even
    // when the shop has no type 17.
    if (ektRandomValue() % 3 == 0 && flagSet(shop, 17))
        addIfFits(this, 17);
    // This is a range test on the kind's numeric value, so it depends on the order in which the
    // kinds are declared.
    if (kind >= EKT_BANDIT && kind <= EKT_COURIER && flagSet(shop, 20))
        addIfFits(this, 20);
}

// Leaves a town by one of its goods links (or `fallback` when it has none): the carried goods and order 0.
static void leaveByGoodsLink(ektTovrel* t, ektTown* town, bool fromSpot) {
    const uint32_t r = ektRandomValue();
    const int n = ektListCount(town->goods);
    ektTradeItem* link = nullptr;
    if (n > 0) {
        link = town->goods;
        // Walks r % n links from the head: r = 17 with 5 links gives 2 steps and so picks the
        // third link.
        for (uint32_t k = r % static_cast<uint32_t>(n); k > 0 && link; --k)
            link = ektNext(link);
    }
    if (link) {
        // A thief follows the link like the others but loads no goods from it.
        if (t->kind != EKT_THIEF) {
            if (ektItem* item = ektNewCargoItem(link->type)) {
                if (link->type == poponkaType) {
                    int c = ektRandom(4);
                    // Redraws while the colour is the unique one. The bound guarantees an end, at
                    // the price that the unique colour can remain if every redraw yields it.
                    for (int k = 0; c == UniquePoponkaColour && k < maxColourDraws; ++k)
                        c = ektRandom(4);
                    item->param2 = c;
                }
                t->addCargo(item, 1);
                // The world index goes into the high 16 bits and the low 16 stay 0: world 3 gives
                // 196608, and no world gives 0.
                item->param1 = (t->world ? t->world->index : 0) << 16;
            }
        }
        // A link without a destination still supplied its goods above; control then drops to the
        // fallback below, which chooses where to go.
        if (!link->destination.empty()) {
            // Spots are searched before escaves, so a name found in both lists leads to the spot.
            if (ektSpot* s = ektFindByName(SpotList, link->destination.c_str())) {
                ektSetOrder(t->orders[0], 1, 2, EKT_TARGET_SPOT, s);
                t->spot = s;
            } else {
                ektEscave* e = ektFindByName(EscaveList, link->destination.c_str());
                if (!e)
                    xtErrorLog.abort(fromSpot ? "ektTovrel::go_from_spot - go nothing"
                                              : "ektTovrel::go_from_escave - go nothing",
                                     1, -1);
                ektSetOrder(t->orders[0], 1, 3, EKT_TARGET_ESCAVE, e);
                // The escave pointer moves to the destination only when leaving a spot. When
                // leaving an escave it keeps naming the town being left, and the destination
                // stands in order 0 alone.
                if (fromSpot)
                    t->escave = e;
            }
            t->status = EKT_STATUS_TRAVELLING;
            return;
        }
    }
    ektWorld* w = t->world;
    if (!w)
        return;
    // Leaving an escave prefers a random spot of the world; leaving a spot goes straight to the
    // main town. With neither available, the order and the status stay as they were.
    if (!fromSpot && w->spotCount > 0) {
        ektSpot* s = w->spots[ektRandom(w->spotCount)];
        ektSetOrder(t->orders[0], 1, 2, EKT_TARGET_SPOT, s);
        t->spot = s;
        t->status = EKT_STATUS_TRAVELLING;
    } else if (ektEscave* main = w->mainTown()) {
        // A world without spots sends the tovrel to its main town.
        ektSetOrder(t->orders[0], 1, 3, EKT_TARGET_ESCAVE, main);
        if (fromSpot)
            t->escave = main;
        t->status = EKT_STATUS_TRAVELLING;
    }
}

void ektTovrel::go_from_escave() {
    buyGoods();
    if (escave)
        leaveByGoodsLink(this, escave, false);
}

// Buying has to come first: leaveByGoodsLink overwrites spot or escave with the destination, and
// buyGoods finds its shop through those two pointers.
void ektTovrel::go_from_spot() {
    buyGoods();
    if (spot)
        leaveByGoodsLink(this, spot, true);
}

void ektTovrel::addAggression(int points) {
    aggression += points;
    if (!car)
        return;
    // A class 0 car turns whatever it was, thief and courier included, into a trader with no
    // aggression left.
    if (carClassZero(car)) {
        aggression = 0;
        kind = EKT_TRADER;
        return;
    }
    // At most 15 points are taken off per call and the rest carries over: 10 points plus 8 make
    // 18, which leaves a bandit with 3.
    if (kind != EKT_THIEF && kind != EKT_COURIER && aggression > 14) {
        aggression -= 15;
        kind = EKT_BANDIT;
    }
}

// ---- thieves ----

void ektTovrel::thief_from_shop(ektShop* shop) {
    if (!car || !(car->flags & 4) || !shop || shop->arrival)
        return;
    ektItem* item = firstOfKind(shop->items, kindLoot);
    if (!item)
        return;
    // The same item object moves from shop to cargo, so it must leave the shop's list before it
    // enters the other.
    ektUnlink(shop->items, item);
    if (!addCargo(item, 1))
        xtErrorLog.abort("ektTovrel::thief_from_shop", 1, -1);
    kind = EKT_THIEF;
    flee();
}

// Takes a town's present treasure: a new item of its type for the thief.
static bool stealTreasure(ektTovrel* t, ektTown* town) {
    // The town's own treasure item stays where it is and is only marked: param1 0 means present, 1
    // means stolen. The thief carries a separate item of the same type, and returnTreasure sets
    // the mark back to 0.
    ektItem* treasure = town ? town->treasure : nullptr;
    if (!t->car || !(t->car->flags & 4) || !treasure || treasure->param1 != 0)
        return false;
    ektItem* item = ektNewCargoItem(treasure->type);
    if (!item)
        return false;
    // Marked only after the new item exists, so a type outside the table leaves the treasure
    // present.
    treasure->param1 = 1;
    item->param2 = t->world ? t->world->index : 0;
    if (!t->addCargo(item, 1))
        xtErrorLog.abort("ektTovrel::thief_from_escave", 1, -1);
    t->kind = EKT_THIEF;
    t->flee();
    return true;
}

void ektTovrel::thief_from_escave(ektEscave* e) {
    if (e && e->world && e->world->name == "Glorx")
        return;
    stealTreasure(this, e);
}

void ektTovrel::thief_from_spot(ektSpot* s) { stealTreasure(this, s); }

void ektTovrel::robShop() {
    ektShop* shop = status == EKT_STATUS_IN_ESCAVE && escave ? escave->shop : spot ? spot->shop : nullptr;
    const ektBunch* main = ektMainBunch(world);
    // Shops are robbed only while the world's main bunch exists and is not finished; otherwise the
    // call comes down to the purchase at the end.
    if (shop && car && (car->flags & 4) && main && !ektBunchIsFinished(main)) {
        ektItem* item = firstOfKind(shop->items, kindGoods);
        if (!item)
            item = firstOfKind(shop->items, kindRare);
        if (item) {
            ektUnlink(shop->items, item);
            addCargo(item, 1);
            kind = EKT_COURIER;
        }
    }
    // Runs whether or not something was taken. After a robbery the kind is already courier, which
    // makes type 20 available in buyGoods.
    buyGoods();
}

// ---- deliveries ----

void ektTovrel::deliverGoods(ektShop* shop, int preferRare) {
    // Hands over one item per call. The tovrel turns bandit once it carries neither goods nor rare
    // items.
    if (!shop || shop->arrival)
        return;
    ektItem* item = preferRare ? firstOfKind(cargo, kindRare) : nullptr;
    if (!item)
        item = firstOfKind(cargo, kindGoods);
    if (!item) {
        // Reached with rare items aboard when preferRare is 0: they are not delivered then, and
        // the tovrel keeps its kind.
        if (!firstOfKind(cargo, kindRare))
            kind = EKT_BANDIT;
        return;
    }
    ektUnlink(cargo, item);
    ektLink(shop->items, item);
    if (!firstOfKind(cargo, kindRare) && !firstOfKind(cargo, kindGoods))
        kind = EKT_BANDIT;
}

// One piece of loot changes hands per call, so a thief with two pieces stays a thief after the
// first sale.
void ektTovrel::sellLoot(ektShop* shop) {
    if (!shop || shop->arrival)
        return;
    if (ektItem* item = firstOfKind(cargo, kindLoot)) {
        ektUnlink(cargo, item);
        ektLink(shop->items, item);
    }
    if (!firstOfKind(cargo, kindLoot))
        kind = EKT_BANDIT;
}

int ektTovrel::returnTreasure(ektEscave* e) {
    ektItem* treasure = e ? e->treasure : nullptr;
    if (!treasure)
        return 0;
    bool carried = false;
    // The match is by type alone; neither the item's parameters nor the tovrel's kind matter.
    for (const ektItem* i = cargo; i && !carried; i = ektNext(i))
        carried = i->type == treasure->type;
    if (!carried)
        return 0;
    kind = EKT_TRADER;
    bunch = e->bunch;
    treasure->param1 = 0;
    // Empties the whole cargo. The carried copy of the treasure is deleted because the town kept
    // its own item, just marked present again. Other loot goes to the shop if there is one, and
    // everything else is deleted.
    while (ektItem* i = cargo) {
        ektUnlink(cargo, i);
        if (ektItemKind(i->type) == kindLoot && i->type != treasure->type && e->shop)
            ektLink(e->shop->items, i);
        else
            delete i;
    }
    return 1;
}

void ektTovrelKilled(ektTovrel* t) {
    if (!t || t->kind == EKT_FORMER_GAMER || !t->car || t->car->type < 0 || t->car->type >= MechosTypeCount)
        return;
    int& k = MechosTypeTable[t->car->type]->kills;
    // Early kills of a car type count more: the first gives 5, the second 4, the fifth 1, and each
    // later one 1. The counter belongs to the type, so all tovrels driving it share it.
    const int rise = k < 5 ? 5 - k : 1;
    DOMINANCE += rise;
    show_dominance_change(rise);
    if (DOMINANCE > 100)
        DOMINANCE = 100;
    ++k;
}
