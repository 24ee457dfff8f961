// Tovrel travel: orders and targets, the way through the worlds, the emulated step, hunters and flight.
#include "universe/ekt_travel_util.h"

#include <cstdlib>

#include "network/net_connect.h"
#include "universe/ekt_dolly.h"

namespace {

// The world at position `pos` of the world list, null past its end.
ektWorld* worldAtPosition(int pos) {
    // Counts along the linked list, so the position is not necessarily the world's index in
    // WorldTable. Route table digits are positions of this kind.
    ektWorld* w = WorldList;
    for (int i = 0; w && i < pos; ++i)
        w = ektNext(w);
    return w;
}

// The first passage of `from` whose arrival world is `to`; null when none.
ektPassage* passageTo(const ektWorld* from, const ektWorld* to) {
    if (!from)
        return nullptr;
    for (int i = 0; i < from->passageCount; ++i)
        if (from->passages[i] && from->passages[i]->to == to)
            return from->passages[i];
    return nullptr;
}

}  // namespace

// ---- shared helpers ----

ektBunch* ektMainBunch(const ektWorld* w) {
    // A world without a main town, or a null world, gives null, so callers test only the result.
    const ektEscave* e = w ? w->mainTown() : nullptr;
    return e ? e->bunch : nullptr;
}

ektBunch* ektMainBunch(int index) { return index >= 0 && index < 10 ? ektMainBunch(WorldTable[index]) : nullptr; }

void ektSetOrder(ektOrder& o, int state, int mode, int targetType, ektTarget* target) {
    o.state = state;
    o.mode = mode;
    o.targetType = targetType;
    o.target = target;
}

// Elements of type 2 are tovrels, which makes the cast valid. Passing a tovrel as `except` lets it
// ask about the others without counting itself.
int ektHunterCount(const ektTovrel* except) {
    int n = 0;
    for (ektElement* e = ElementList; e; e = e->next)
        if (e->type == 2 && e != except && static_cast<ektTovrel*>(e)->kind == EKT_HUNTER)
            ++n;
    return n;
}

ektPassage* ektPassageBetween(const ektWorld* from, const ektWorld* to) { return passageTo(from, to); }

// ---- orders ----

void ektTovrel::setPosition(int px, int py) {
    x = px;
    y = py;
}

// Rewrites the first order only; later orders stay as they were. The none, raffa and race types
// leave even the first order and the status alone.
void ektTovrel::set_target(ektTarget* target, int targetType) {
    ektOrder& o = orders[0];
    switch (targetType) {
    case EKT_TARGET_NONE:
    case EKT_TARGET_RAFFA:
    case EKT_TARGET_RACE:
        return;
    case EKT_TARGET_ESCAVE: ektSetOrder(o, 1, 3, targetType, target), status = EKT_STATUS_TRAVELLING; return;
    case EKT_TARGET_SPOT: ektSetOrder(o, 1, 2, targetType, target), status = EKT_STATUS_TRAVELLING; return;
    case EKT_TARGET_TOVREL: {
        ektSetOrder(o, 1, 9, targetType, target);
        // Worlds 4 to 9 are the far ones. Only a hunter gets the far status, and only while the
        // Gamer is in one of them.
        const bool farGamer = Gamer && Gamer->world && Gamer->world->index >= 4 && Gamer->world->index <= 9;
        status = kind == EKT_HUNTER && farGamer ? EKT_STATUS_HUNTING_FAR : EKT_STATUS_TRAVELLING;
        return;
    }
    case EKT_TARGET_FLY_FARMER: ektSetOrder(o, 1, 10, targetType, target), status = EKT_STATUS_TO_FLY_FARMER; return;
    default:
        if (targetType > EKT_TARGET_EMPTY)
            return;
        xtErrorLog.abort("ektTovrel::set_target : go nothing", 1, -1);
    }
}

// Points the tovrel to the town named by the game of its world's current cycle. Without a bunch,
// cycles or a game, its orders stay unchanged.
void ektTovrel::retarget() {
    const ektBunch* b = ektMainBunch(world);
    if (!b || b->cycleCount <= 0)
        return;
    const ektCycleGame* g = b->cycles[b->currentCycle].game;
    if (!g)
        return;
    ektTown* dest = ektGameTown(g->destKind, g->destTown);
    // A destKind of 1 means an escave, anything else a spot, so the destination is compared with
    // the matching kind of place. Equal names mean it is already there and needs no order.
    const ektTown* mine = g->destKind == 1 ? static_cast<ektTown*>(escave) : static_cast<ektTown*>(spot);
    if (dest && mine && mine->name == dest->name)
        return;
    set_target(dest, g->destKind == 1 ? EKT_TARGET_ESCAVE : EKT_TARGET_SPOT);
}

void ektWorld::remove_target(ektTarget* target, int) {
    // Every tovrel of this world whose first order leads to the vanishing target is sent to the
    // current cycle game's town. Targets in later orders are not looked at.
    for (ektElement* e = ElementList; e; e = e->next) {
        if (e->type != 2)
            continue;
        auto* t = static_cast<ektTovrel*>(e);
        if (t->world != this || t->orders[0].target != target)
            continue;
        const ektBunch* b = ektMainBunch(this);
        const ektCycleGame* g = b && b->cycleCount > 0 ? b->cycles[b->currentCycle].game : nullptr;
        // This stops the program only when a tovrel really needs a new goal; a world without a
        // game is no error otherwise.
        if (!g)
            xtErrorLog.abort("ektWorld::remove_target : don't know where go ", 1, -1);
        t->set_target(ektGameTown(g->destKind, g->destTown), g->destKind == 1 ? EKT_TARGET_ESCAVE : EKT_TARGET_SPOT);
    }
}

ektFlyFarmer* ektWorld::get_anymal(int px, int py, int key) {
    ektFlyFarmer* first = flyFarmers;
    // The key is checked only when there is a farmer to find, so an empty list returns null for
    // any key.
    if (first && key != 3)
        xtErrorLog.abort("ektWorld::get_anymal : seek nothing", 1, -1);
    // Takes the first farmer in list order within 511 units on both axes, not the nearest. When
    // none is that close, the first of the list is returned however far away it is.
    for (ektFlyFarmer* f = flyFarmers; f; f = static_cast<ektFlyFarmer*>(f->next))
        if (std::abs(f->x - px) <= 511 && std::abs(f->y - py) <= 511)
            return f;
    return first;
}

bool ektWayExists(const ektWorld* a, const ektWorld* b) {
    if (!a || !b)
        return true;
    // Worlds from 4 up are not in the route table, so each end is replaced by the world behind its
    // first passage before the lookup.
    if (a->index >= 4) {
        if (a->passageCount <= 0 || !a->passages[0]->to)
            return false;
        a = a->passages[0]->to;
    }
    if (b->index >= 4) {
        if (b->passageCount <= 0 || !b->passages[0]->to)
            return false;
        b = b->passages[0]->to;
    }
    if (a == b || a->index < 0 || a->index > 3 || b->index < 0 || b->index > 3)
        return true;
    // A route is packed as 4-bit digits, lowest first. A digit below 15 is a position in the world
    // list, and 15 stands for the destination. So 0xF2 means first the world at position 2, then
    // the destination.
    const uint32_t r = static_cast<uint32_t>(RouteTable[a->index][b->index]);
    const ektWorld* cur = a;
    for (int i = 0; i < 8; ++i) {
        const int v = static_cast<int>((r >> (4 * i)) & 15);
        const ektWorld* next = v < 15 ? worldAtPosition(v) : b;
        if (!passageTo(cur, next))
            return false;
        if (next == b)
            return true;
        cur = next;
    }
    // Eight hops with a passage each count as a way, even if the destination was not named among
    // them.
    return true;
}

// Fills the orders with the passages to take and returns the index of the next slot, where the
// caller puts its final order. Zero means no passage is needed, or that a world is null. The
// result is at most 7, so it is always a valid index into the eight orders.
int ektTovrel::buildWay(ektWorld* a, ektWorld* b) {
    int offset = 0;
    if (!a || !b)
        return 0;
    if (a->index >= 4) {
        ektPassage* exit = a->passageCount > 0 ? a->passages[0] : nullptr;
        if (!exit || !exit->to)
            xtErrorLog.abort("buildWay:: not passage", 1, -1);
        // Leaving a world from 4 up takes the first slot, so the rest of the way begins at slot 1.
        ektSetOrder(orders[0], 1, 4, EKT_TARGET_PASSAGE, exit);
        a = exit->to;
        offset = 1;
    }
    ektWorld* realDest = nullptr;
    if (b->index >= 4) {
        ektPassage* in = b->passageCount > 0 ? b->passages[0] : nullptr;
        if (!in || !in->to)
            xtErrorLog.abort("buildWay:: not passage", 1, -1);
        // The way is built to the neighbouring world first; the passage into the real destination
        // is added at the end.
        realDest = b;
        b = in->to;
    }
    int i = offset;
    if (a != b) {
        // The route table covers the worlds 0 to 3; a way between others has no hops.
        if (a->index < 0 || a->index > 3 || b->index < 0 || b->index > 3)
            return offset;
        const uint32_t r = static_cast<uint32_t>(RouteTable[a->index][b->index]);
        ektWorld* cur = a;
        bool reached = false;
        for (; i < 8; ++i) {
            const int v = static_cast<int>((r >> (4 * i)) & 15);
            ektWorld* next = v < 15 ? worldAtPosition(v) : b;
            ektPassage* p = passageTo(cur, next);
            if (!p)
                xtErrorLog.abort("buildWay:: not passage", 1, -1);
            // With the route 0xF2 from a world below 4, slot 0 gets the passage to position 2 and
            // slot 1 the one to the destination, and the function returns 2.
            ektSetOrder(orders[i], 1, 4, EKT_TARGET_PASSAGE, p);
            if (next == b) {
                reached = true;
                break;
            }
            cur = next;
        }
        // A table that never names the destination fills every order with passages; the last one is kept free.
        if (!reached)
            i = 6;
        ++i;
    }
    if (!realDest)
        return i;
    // When the hops have used all eight slots there is no room for the entry passage, and the
    // caller's order replaces the last hop.
    if (i > 7)
        return 7;
    ektSetOrder(orders[i], 1, 4, EKT_TARGET_PASSAGE, passageTo(b, realDest));
    return i + 1 > 7 ? 7 : i + 1;
}

void ektTovrel::goToCycleTown() {
    // A tovrel must have a bunch with an escave before this is called, otherwise the program
    // stops.
    if (!bunch || !bunch->escave)
        xtErrorLog.abort("Error", 1, -1);
    ektEscave* home = bunch->escave;
    const int n = buildWay(world, home->world);
    ektSetOrder(orders[n], 1, 3, EKT_TARGET_ESCAVE, home);
    status = EKT_STATUS_TRAVELLING;
}

// Finishes the first order: the place reached is stored in the tovrel, then the others move up by
// one. The Gamer and network games are left out, so there the orders stay as they are.
void ektTovrel::shift() {
    if (kind == EKT_GAMER || net_game_on)
        return;
    ektOrder& o = orders[0];
    switch (o.targetType) {
    case EKT_TARGET_ESCAVE: escave = o.target ? static_cast<ektEscave*>(o.target) : nullptr; break;
    case EKT_TARGET_SPOT: spot = o.target ? static_cast<ektSpot*>(o.target) : nullptr; break;
    case EKT_TARGET_PASSAGE: passage = o.target ? static_cast<ektPassage*>(o.target) : nullptr; break;
    case EKT_TARGET_EMPTY: xtErrorLog.abort("ektTovrel::shift order none", 1, -1);
    default: break;
    }
    for (int i = 0; i < 7; ++i)
        orders[i] = orders[i + 1];
    // The last slot was copied down, so it must be emptied or the same order would be carried out
    // twice.
    ektSetOrder(orders[7], 0, orders[7].mode, EKT_TARGET_EMPTY, nullptr);
}

void ektTovrel::emuStep() {
    if (speed == 0)
        xtErrorLog.abort("emuStep dont have speed", 1, -1);
    const ektTarget* t = orders[0].target;
    if (!t)
        return;
    // Moves along y first, by speed or speed + 1, while x drifts by -2 to 2. Only when y matches
    // exactly does x close in, one unit per step.
    if (y != t->y) {
        const int r1 = static_cast<int>(ektRandomValue() & 1);
        y += y < t->y ? speed + r1 : -(speed + r1);
        x += static_cast<int>(ektRandomValue() % 5) - 2;
    } else if (x != t->x) {
        x += x < t->x ? 1 : -1;
    }
}

int ektTovrel::getTarget(ektTarget*& target) {
    // Orders with such a type are replaced by a way to a cycle town. From a world above 2 the
    // bunch of a random world 0 to 2 is adopted as the tovrel's own; if none is found, the old
    // order stands.
    if (orders[0].targetType >= 8) {
        ektBunch* home = nullptr;
        if (world && world->index > 2)
            home = ektMainBunch(ektRandom(3));
        else
            home = ektMainBunch(world);
        if (home) {
            bunch = home;
            goToCycleTown();
        }
    }
    // Read after the replanning, so the caller gets the new first order.
    target = orders[0].target;
    return orders[0].targetType;
}

int ektTovrel::getCycleDolly() {
    const ektBunch* b = ektMainBunch(world);
    if (!b || b->cycleCount <= 0)
        return -1;
    const ektDolly* d = b->cycles[b->currentCycle].dolly;
    return d ? d->id : -1;
}

// ---- hunters ----

void ektTovrel::becomeHunter() {
    // Allows the change only with at most one other hunter about, and only while bit 0 of the
    // bunch's status is set.
    if (!escave || !escave->bunch || !(escave->bunch->status & 1) || ektHunterCount(this) > 1 ||
        status != EKT_STATUS_IN_ESCAVE)
        return;
    ektBunch* b = escave->bunch;
    if (escave->shop) {
        escave->shop->takeCar(car, 8);
        if (car)
            car->colour = b->bios;
    }
    // The car is tested after takeCar, which may have provided it. Without flag 8 the tovrel keeps
    // its kind and the bunch's bit stays set for another candidate.
    if (!car || !(car->flags & 8))
        return;
    kind = EKT_HUNTER;
    // Clearing the bit uses up the bunch's one hunter until the bit is set again.
    b->status &= ~1;
    buyGoods();
    huntGamer();
}

void ektTovrel::huntGamer() {
    kind = EKT_HUNTER;
    if (!Gamer || !Gamer->world || !world)
        return;
    ektTarget* g = Gamer;
    const int gw = Gamer->world->index;
    // In the same world, or with the Gamer in worlds 4 to 9, the hunter gets a direct order
    // without passages. Otherwise the way comes first and the Gamer is the order after it.
    if (Gamer->world == world || (gw >= 4 && gw <= 9)) {
        ektSetOrder(orders[0], 1, 9, EKT_TARGET_TOVREL, g);
        status = Gamer->world == world ? EKT_STATUS_TRAVELLING : EKT_STATUS_HUNTING_FAR;
        return;
    }
    const int n = buildWay(world, Gamer->world);
    ektSetOrder(orders[n], 1, 9, EKT_TARGET_TOVREL, g);
    status = EKT_STATUS_TRAVELLING;
}

void ektTovrel::huntDolly() {
    if (!car || !(car->flags & 2) || !bunch || bunch->cycleCount <= 0)
        return;
    ektDolly* d = bunch->cycles[bunch->currentCycle].dolly;
    if (!d || !d->world || d->world->index < 0 || d->world->index > 3)
        return;
    buyGoods();
    // A dolly in state 1 is not visited. Instead, one time in ten the tovrel turns to hunting the
    // Gamer, provided there is at most one hunter already.
    if (d->state == 1) {
        if (ektRandom(10) == 0 && ektHunterCount(nullptr) <= 1)
            huntGamer();
        return;
    }
    ektItem* cirt = ektNewCargoItem(ektCirtItemType);
    if (!cirt)
        return;
    // Cargo that was not accepted still belongs to this method and must be deleted here.
    if (!addCargo(cirt, 0)) {
        delete cirt;
        return;
    }
    const int n = buildWay(world, d->world);
    ektSetOrder(orders[n], 3, 8, EKT_TARGET_DOLLY, d);
    status = EKT_STATUS_TRAVELLING;
}

void ektTovrel::dollyReached() {
    // Only an order toward a dolly is reached here; anything else is left to the next arrival test.
    if (orders[0].targetType != EKT_TARGET_DOLLY || !orders[0].target)
        return;
    auto* d = static_cast<ektDolly*>(orders[0].target);
    for (ektItem* i = cargo; i; i = ektNext(i)) {
        if (i->type != ektCirtItemType || i->param1 != 0)
            continue;
        // The top bit makes param1 nonzero even for a closeness of 0, so the test above no longer
        // takes this cirt for an empty one.
        i->param1 = static_cast<int>(static_cast<uint32_t>(ektDollyCloseness(d, x, y)) | 0x80000000u);
        // One bit per dolly id, so id 3 gives 8. ektCirtDelivery reads this mask and skips a cirt
        // whose mask is 0.
        i->param2 = d->id >= 0 && d->id < 31 ? 1 << d->id : 0;
        break;
    }
    // Drops the dolly order before the way home is written from the first slot on.
    shift();
    goToCycleTown();
}

void ektTovrel::flee() {
    if (kind == EKT_THIEF || kind == EKT_TASK_RIVAL) {
        buyGoods();
    } else {
        // Success makes the kind EKT_HUNTER and sets the orders through huntGamer, so the method
        // ends below without choosing a world. A tovrel that fails robs the shop one time in ten
        // and then flees.
        becomeHunter();
        if (kind != EKT_HUNTER && ektRandom(10) == 0)
            robShop();
    }
    if (kind == EKT_HUNTER)
        return;
    const int own = world ? world->index : -1;
    bool any = false;
    // Also guards the draw below, which repeats until it hits a suitable world and would never end
    // without one.
    for (int w = 0; w < 4; ++w)
        any = any || (w != own && WorldTable[w] && WorldTable[w]->escaveCount > 0);
    // Without another world 0 to 3 with a town the tovrel stays where it is.
    if (!any)
        return;
    int w = own;
    do {
        w = static_cast<int>(ektRandomValue() & 3);
    } while (w == own || !WorldTable[w] || WorldTable[w]->escaveCount <= 0);
    // The world has at least one escave by the draw's condition, so its main town serves as the
    // goal.
    ektWorld* dest = WorldTable[w];
    const int n = buildWay(world, dest);
    ektSetOrder(orders[n], 1, 3, EKT_TARGET_ESCAVE, dest->mainTown());
    status = EKT_STATUS_TRAVELLING;
}
