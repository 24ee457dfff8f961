// Stocking the shops: goods links, the first stock, restocks, new items, random item types and car exchange.
#include <string>

#include "universe/ekt_random.h"
#include "universe/ekt_shop.h"

namespace {

// No file names more than this many items of one type for one world's first stock.
constexpr int maxFirstStock = 1000;
// Random draws that look for a car type present in a shop (or an item type of a crypt) give up after this
// many tries.
constexpr int maxCarDraws = 100000;

bool validItemType(int t) { return t >= 0 && t < ItemTypeCount; }
bool validCarType(int t) { return t >= 0 && t < MechosTypeCount; }

// The type indexes ItemTypeTable without a check, so callers must have tested it with
// validItemType first, as addItem and ektCreateItem do. The two parameters start as copies of the
// type's defaults.
ektItem* newItem(int type) {
    auto* item = new ektItem;
    item->type = type;
    item->param1 = ItemTypeTable[type]->param1;
    item->param2 = ItemTypeTable[type]->param2;
    return item;
}

// The destination of a goods link: spots are searched first, then escaves.
ektTown* findDestination(const std::string& name) {
    if (ektSpot* s = ektFindByName(SpotList, name.c_str()))
        return s;
    return ektFindByName(EscaveList, name.c_str());
}

void placeInWorld(int world, int type) {
    if (world >= 0 && world < 10 && WorldTable[world])
        WorldTable[world]->placeStock(type);
}

}  // namespace

// ---- goods links ----

bool ektTown::linkGoods() {
    // Each link leaves a record of its type in the destination's incoming list, so a town can tell
    // which goods are sent to it. An unknown name stops the walk at once; records made for earlier
    // links stay in place.
    for (ektTradeItem* link = goods; link; link = ektNext(link)) {
        ektTown* dest = findDestination(link->destination);
        if (!dest)
            return false;
        auto* in = new ektTradeItem;
        in->type = link->type;
        ektLink(dest->incoming, in);
    }
    return true;
}

XLoadStatus ektEscave::link_good() {
    return linkGoods() ? XLoadStatus::success() : XLoadStatus::failure("ektEscave::link_good - not town");
}

XLoadStatus ektSpot::link_good() {
    return linkGoods() ? XLoadStatus::success() : XLoadStatus::failure("ektSpot::link_good - not town");
}

XLoadStatus ektLinkAllGoods() {
    // The incoming lists of both escaves and spots are emptied before any link is resolved. A link
    // may point to either kind of town, so emptying a list during the linking loops would drop
    // records that earlier towns had just put there.
    for (ektEscave* e = EscaveList; e; e = ektNext(e))
        ektFreeList(e->incoming);
    for (ektSpot* s = SpotList; s; s = ektNext(s))
        ektFreeList(s->incoming);
    for (ektEscave* e = EscaveList; e; e = ektNext(e))
        if (XLoadStatus st = e->link_good(); !st)
            return st;
    for (ektSpot* s = SpotList; s; s = ektNext(s))
        if (XLoadStatus st = s->link_good(); !st)
            return st;
    return XLoadStatus::success();
}

// ---- first stock ----

void ektWorld::placeStock(int t) {
    if (escaveCount <= 0 || !validItemType(t))
        return;
    const ektItemType* type = ItemTypeTable[t];
    if (type->kind == 7 || type->stock <= 0)
        return;
    int n, s;
    if (type->kind == 4) {
        n = 20;
        s = 10;
    } else if (type->kind == 2) {
        n = 1;
        s = 0;
    } else {
        // The first s items go to random spots and the rest to random escaves. A stock of 7 gives
        // n = 7 and s = 3, so 3 go to spots and 4 to escaves.
        n = type->stock < maxFirstStock ? type->stock : maxFirstStock;
        s = n / 2;
    }
    for (int i = 0; i < n; ++i) {
        // A world without spots stocks its escaves instead of dividing by a count of 0.
        ektTown* town = i < s && spotCount > 0 ? static_cast<ektTown*>(spots[ektRandom(spotCount)])
                                                : static_cast<ektTown*>(escaves[ektRandom(escaveCount)]);
        // A drawn town without a shop still uses up its turn, so fewer than n items may end up in
        // the world.
        if (town->shop)
            town->shop->addItem(t);
    }
}

void ektFirstStock() {
    for (int t = 0; t < ItemTypeCount; ++t) {
        switch (ItemTypeTable[t]->kind) {
        case 2:
            // Types 0, 2 and 4 go into each of the worlds 0 to 3; the other types of this kind go
            // into a single world drawn from 0 to 2.
            if (t == 0 || t == 2 || t == 4)
                for (int w = 0; w < 4; ++w)
                    placeInWorld(w, t);
            else
                placeInWorld(ektRandom(3), t);
            break;
        // Types 17, 18 and 19 have fixed worlds and type 20 a random one. Any other type of kind 3
        // gets no first stock.
        case 3:
            if (t == 17)
                placeInWorld(2, t);
            else if (t == 18)
                placeInWorld(1, t);
            else if (t == 19)
                placeInWorld(0, t);
            else if (t == 20)
                placeInWorld(ektRandom(3), t);
            break;
        default:
            for (int w = 0; w < 4; ++w)
                placeInWorld(w, t);
            break;
        }
    }
}

XLoadStatus ektLinkAndStock() {
    if (XLoadStatus s = ektLinkAllGoods(); !s)
        return s;
    ektFirstStock();
    return XLoadStatus::success();
}

void ektLinkAndStockOrAbort() { xtAbortOnFailure(ektLinkAndStock()); }

// ---- shop goods and restock ----

bool ektShop::hasItem(int type) const {
    for (ektItem* i = items; i; i = ektNext(i))
        if (i->type == type)
            return true;
    return false;
}

ektItem* ektShop::addItem(int type) {
    if (!validItemType(type))
        return nullptr;
    ektItem* item = newItem(type);
    ektLink(items, item);
    // The flag outlives the item: restock reads it to let a type that has run out come back only
    // in a shop that has had it. Types at or past typeCount have no flag slot.
    if (type < typeCount)
        flags[type] = 1;
    return item;
}

void ektShop::restock() {
    static const int everyday[] = {0, 1, 2, 3, 4, 5, 6, 7, 11, 12};
    for (int t : everyday) {
        // A type still on the shelf is skipped before the draw, so it uses no random value.
        if (!validItemType(t) || t >= typeCount || hasItem(t))
            continue;
        uint32_t r = ektRandomValue();
        if (r % 3 == 0 && flags[t])
            addItem(t);
    }
    for (int t = 13; t <= 16; ++t) {
        if (!validItemType(t) || hasItem(t))
            continue;
        uint32_t r = ektRandomValue();
        // The limit is worked out again from a new draw on each pass. It lies between 4 and 13, so
        // at least 4 and at most 13 items are added: after the fourth, a remainder of 0 gives
        // limit 4 and stops, while 5 gives limit 9 and goes on.
        for (uint32_t k = 0; k < r % 10 + 4;) {
            addItem(t);
            ++k;
            r = ektRandomValue();
        }
    }
    // This type needs neither a draw nor a flag, so a shop that never had it gets one as well.
    if (validItemType(22) && !hasItem(22))
        addItem(22);
}

void ektTown::agePassengerLock() {
    if (!passengerLock)
        return;
    // Zero means no lock. A lock that starts at 1 becomes 2 on the first restock and clears with
    // chance 1 in 5; at 3 it gets a further 1 in 3 chance; at 4 it always clears. It therefore
    // lasts three restocks at most.
    ++passengerLock;
    if (ektRandomValue() % 5 == 0)
        passengerLock = 0;
    else if (passengerLock > 2 && ektRandomValue() % 3 == 0)
        passengerLock = 0;
    else if (passengerLock > 3)
        passengerLock = 0;
}

void ektWorld::restock() {
    if (escaveCount <= 0)
        return;
    if (index == 1) {
        ektItem* treasure = mainTown()->treasure;
        if (treasure && treasure->param1 == 4) {
            treasure->param1 = 0;
            GamerResult.words[75] = 1;
        }
    }
    auto restockTown = [](ektTown* town) {
        if (town->shop)
            town->shop->restock();
        town->agePassengerLock();
    };
    for (int i = 0; i < escaveCount; ++i)
        restockTown(escaves[i]);
    for (int i = 0; i < spotCount; ++i)
        restockTown(spots[i]);
}

// ---- items ----

ektItem* ektCreateItem(int x, int y, int placement, int type, int world) {
    if (!validItemType(type) || world < 0 || world >= 10 || !WorldTable[world])
        return nullptr;
    ektItem* item = newItem(type);
    item->x = x;
    item->y = y;
    item->placement = placement;
    ektLink(WorldTable[world]->items, item);
    return item;
}

int ektRandomItemType(int kind) {
    switch (kind) {
    case 1:
        return 8 + ektRandom(3);
    case 2:
        return 13 + ektRandom(4);
    case 6:
    case 7: {
        // Kind 6 wants a type below 13 that takes cargo room, kind 7 one that takes none.
        auto fits = [kind](int t) { return (ItemTypeTable[t]->sizeClass != 0) == (kind == 6); };
        // The scan for a fitting type comes first, so the drawing loop is not run to its limit
        // when nothing can match. Draws outside the table or of the wrong size are simply
        // repeated, which leaves the fitting types equally likely.
        int limit = ItemTypeCount < 13 ? ItemTypeCount : 13;
        bool any = false;
        for (int t = 0; t < limit; ++t)
            any = any || fits(t);
        if (!any)
            return -1;
        for (int tries = 0; tries < maxCarDraws; ++tries) {
            int t = ektRandom(13);
            if (t < limit && fits(t))
                return t;
        }
        return -1;
    }
    default:
        return -1;
    }
}

// ---- cars ----

void ektMechos::update() {
    // Bit 16 survives and the other bits are derived again from the type. Flags of 31 first become
    // 16, then 19 for a first-group car of class 0, or 31 for one of class 3.
    flags &= 16;
    if (type >= 0 && type < MechosGroupCount[0]) {
        flags |= 3;
        int c = validCarType(type) ? MechosTypeTable[type]->mclass : 0;
        if (c >= 2 && c <= 4)
            flags |= 12;
    }
}

void ektShop::takeCar(ektMechos*& car, int mask) {
    if (!cars)
        return;
    // The car handed in joins the shop's list before the choice, so the same car can come back
    // out. An empty shop returns earlier and leaves the caller's car alone.
    if (car) {
        ektLink(cars, car);
        car = nullptr;
    }
    const int n = MechosGroupCount[0] + MechosGroupCount[1];
    auto tradable = [n](const ektMechos* m) { return m->type >= 0 && m->type < n && validCarType(m->type); };
    auto price = [](const ektMechos* m) { return MechosTypeTable[m->type]->price; };
    ektMechos* chosen = nullptr;
    if (mask) {
        ektMechos* first = cars;
        while (first && !(tradable(first) && (first->flags & mask)))
            first = ektNext(first);
        if (first) {
            chosen = first;
            for (ektMechos* m = ektNext(first); m; m = ektNext(m))
                if (tradable(m) && price(m) > price(chosen))
                    chosen = m;
        }
    } else {
        // With no mask a type is drawn until the shop has a car of it, so the chance goes by type
        // and not by the number of cars. The scan for a tradable car avoids drawing in vain.
        bool any = false;
        for (ektMechos* m = cars; m; m = ektNext(m))
            any = any || tradable(m);
        for (int tries = 0; any && !chosen && tries < maxCarDraws; ++tries) {
            int t = ektRandom(n);
            for (ektMechos* m = cars; m && !chosen; m = ektNext(m))
                if (m->type == t && tradable(m))
                    chosen = m;
        }
    }
    if (!chosen) {
        if (tradable(cars)) {
            chosen = cars;
        } else {
            chosen = new ektMechos;
            chosen->type = 0;
        }
    }
    // Only a car that is really in the list is unlinked; the type 0 car made as a last resort
    // never was. After this the caller holds the chosen car and the shop no longer does.
    for (ektMechos* m = cars; m; m = ektNext(m))
        if (m == chosen) {
            ektUnlink(cars, chosen);
            break;
        }
    chosen->update();
    car = chosen;
}

int ektEscave::changeCar(ektMechos*& car, int mode) {
    if (busy || (world && world->busy))
        return 0;
    if (mode == 2 && shop) {
        ektMechos* old = car;
        shop->takeCar(car, 0);
        // The same pointer means the Gamer got the old car back, which keeps its colour. Only a
        // different car is painted in the bunch's colour.
        if (car && car != old && bunch)
            car->colour = bunch->bios;
    }
    return car != nullptr;
}
