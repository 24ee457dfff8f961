// The racers' side of the cycle games: joining a race, the race queries of the towns, the start signal, the
// goods for waiting rivals, the Gamer's departure and a rival's delivery.
#include <algorithm>

#include "universe/cycle_game.h"
#include "universe/ekt_travel_util.h"

namespace {

// A new item of the goods type with its default parameters, forced into the tovrel's cargo.
void handGoods(ektTovrel* t, ektCycleGame* g) {
    // Each item handed out lowers goodsLeft by one; when no item can be created the stock stays as
    // it was.
    if (g->goodsLeft <= 0)
        return;
    if (ektItem* item = ektNewCargoItem(g->goods)) {
        t->addCargo(item, 1);
        --g->goodsLeft;
    }
}

// The start kind is tested before the name, so ektGameTownIs is asked only about an escave (1) or
// a spot (0).
bool isRaceFrom(const ektCycleGame* g, const char* townName) {
    return g->kind == 0 && (g->startKind == 1 || g->startKind == 0) &&
           ektGameTownIs(g->startKind, g->startTown, townName);
}

}  // namespace

// Every refusal comes before the first change, so a result of 0 leaves the tovrel and the game as
// they were.
int ektTovrel::joinRace(ektCycleGame* g) {
    if (!g || g->kind != 0)
        return 0;
    // Places are compared by address; the null test keeps a tovrel outside any escave from
    // matching a game with a null start town.
    const bool fromEscave = g->startKind == 1 && escave && g->startTown == static_cast<listElem*>(escave);
    const bool fromSpot = g->startKind == 0 && spot && g->startTown == static_cast<listElem*>(spot);
    // A join at count 5 raises it to 6, and the next one is refused.
    if ((!fromEscave && !fromSpot) || !car || !(car->flags & 1) || g->count > 5)
        return 0;
    handGoods(this, g);
    ++g->count;
    buyGoods();
    if (g->supply == 1)
        status = fromEscave ? EKT_STATUS_RACE_START_ESCAVE : EKT_STATUS_RACE_START_SPOT;
    else
        status = fromEscave ? EKT_STATUS_START_DELAY_ESCAVE : EKT_STATUS_START_DELAY_SPOT;
    // The order's target type has to agree with destKind; with another destKind orders[0] keeps
    // its old content.
    ektTarget* dest = ektGameTown(g->destKind, g->destTown);
    if (g->destKind == 1)
        ektSetOrder(orders[0], 1, 3, EKT_TARGET_ESCAVE, dest);
    else if (g->destKind == 0)
        ektSetOrder(orders[0], 1, 2, EKT_TARGET_SPOT, dest);
    return 1;
}

// A dolly on the current cycle must be in state 0 and in a world up to index 3, or the answer is
// 0.
int ektBunch::nextRaceStartsAt(const char* townName) {
    if (!cycles || cycleCount <= 0 || currentCycle < 0 || currentCycle >= cycleCount)
        return 0;
    const ektDolly* d = cycles[currentCycle].dolly;
    if (d && (d->state != 0 || !d->world || d->world->index > 3))
        return 0;
    // Walks the ring of cycles without coming back to the current one: with 4 cycles and current 2
    // it looks at 3, 0, 1. The first cycle whose dolly is not in state 2 decides.
    for (int k = 1; k < cycleCount; ++k) {
        const ektCycle& c = cycles[(currentCycle + k) % cycleCount];
        if (c.dolly && c.dolly->state == 2)
            continue;
        return c.game && isRaceFrom(c.game, townName) ? 1 : 0;
    }
    return 0;
}

// The caller gets the open game even when the result is 0 because it starts elsewhere; null means
// no game is open.
int ektBunch::raceOpenAt(const char* townName, ektCycleGame*& game) {
    game = nullptr;
    ektCycleGame* g = ektCurrentGame(this);
    if (!g || g->entryValue == 0 || g->goodsLeft <= 0 || g->count > 6)
        return 0;
    game = g;
    return isRaceFrom(g, townName) ? 1 : 0;
}

// A null tovrel just asks for the signal; otherwise it also receives an item while goods are left.
int ektBunch::raceStartSignal(ektTovrel* tovrel) {
    ektCycleGame* g = ektCurrentGame(this);
    const ektDolly* d = g ? cycles[currentCycle].dolly : nullptr;
    if (!g || (d && d->state == 2) || g->kind != 0 || g->startSignal == 0)
        return 0;
    if (tovrel)
        handGoods(tovrel, g);
    return 1;
}

// Serves at most one waiting rival per call, and returns 1 when an item was taken.
int ektGiveRaceGoods(ektCycleGame* g) {
    if (!g || (g->startKind != 1 && g->startKind != 0))
        return 0;
    for (ektElement* e = ElementList; e && g->goodsLeft > 0; e = e->next) {
        if (e->type != 2)
            continue;
        auto* t = static_cast<ektTovrel*>(e);
        if (t == Gamer || (t->status != EKT_STATUS_RACE_WAIT_ESCAVE && t->status != EKT_STATUS_RACE_WAIT_SPOT))
            continue;
        const listElem* home = g->startKind == 1 ? static_cast<listElem*>(t->escave) : static_cast<listElem*>(t->spot);
        if (!home || home != g->startTown)
            continue;
        ektItem* item = ektNewCargoItem(g->goods);
        if (!item)
            return 0;
        // The world index sits in the upper 16 bits: world 3 gives 196608.
        item->param1 = (t->world ? t->world->index : 0) << 16;
        // A refused item still belongs to this function, which deletes it and tries the next
        // rival.
        if (t->addCargo(item, 0)) {
            --g->goodsLeft;
            return 1;
        }
        delete item;
    }
    return 0;
}

void ektTovrel::raceDeparture() {
    ektCycleGame* g = ektCurrentGame(ektMainBunch(world));
    if (!g || g->kind != 0 || g->startSignal == 1)
        return;
    // Sets the stock to one item before the signal goes up, so raceStartSignal can hand it out.
    if (GamerResult.words[10] == 0 && g->goods == 37)
        g->goodsLeft = 1;
    g->startSignal = 1;
}

int ektTovrel::gameDelivery(ektBunch* bunch, const char* townName) {
    ektCycleGame* g = ektCurrentGame(bunch);
    if (!g || (g->destKind != 1 && g->destKind != 0) || !ektGameTownIs(g->destKind, g->destTown, townName))
        return 0;
    // A tovrel counts as one finisher however many items it brings.
    if (g->kind == 0) {
        if (ektDeleteItemsOfType(cargo, g->finishGoods) > 0)
            ++g->finishers;
        return 0;
    }
    if (g->kind != 1 || g->goods == -1)
        return 0;
    const int c = ektCropAmount(cargo, g->goods);
    ektDeleteItemsOfType(cargo, g->goods);
    // The score is one byte, the return value is not: 300 units are stored as 255 but return 3000.
    if (c != 0 && g->scores && g->count >= 0 && g->count < ektScoreListSize) {
        g->scores[g->count] = static_cast<uint8_t>(std::clamp(c, 0, 255));
        ++g->count;
    }
    return static_cast<int>(std::clamp<int64_t>(10 * static_cast<int64_t>(c), INT32_MIN, INT32_MAX));
}
