// A tovrel arriving in a spot or an escave: the task hooks, the game delivery, the cirt hand-over and the goods.
#include "world/ai_message.h"
#include "universe/ekt_travel_util.h"
#include "universe/ekt_tabu_tasks.h"

namespace {

// Every item type of the cargo is marked as stocked in the town's shop.
void markGoods(ektTovrel* t, ektTown* town) {
    // The cargo is only read here, so callers must mark the goods before they free the item list.
    ektShop* shop = town ? town->shop : nullptr;
    if (!shop || !shop->flags)
        return;
    for (const ektItem* i = t->cargo; i; i = ektNext(i))
        if (i->type >= 0 && i->type < shop->typeCount)
            shop->flags[i->type] = 1;
}

// The Gamer arrives: its countdown to the town screens, and the town's first visit raises DOMINANCE by 2.
void gamerArrives(ektTovrel* t, ektTown* town) {
    t->status = EKT_STATUS_ENTERING_TOWN;
    t->countdown = 10;
    if (!town)
        return;
    // The counter rises on each arrival, but only the step from 0 to 1 earns the bonus.
    if (++town->gamerVisits != 1)
        return;
    DOMINANCE += 2;
    show_dominance_change(2);
    // The cap comes after the announcement: from 99 the change shown is 2 while DOMINANCE ends at
    // 100.
    if (DOMINANCE > 100)
        DOMINANCE = 100;
}

}  // namespace

// Each cirt item packs a bit mask of dolly ids in param2 and a 3-bit level per id in param1.
// Levels go to the cycle whose dolly has that id. The item is deleted even when no cycle matches
// or the escave has no bunch, and the result is then 0, which arriveEscave treats like arriving
// without cirt.
int ektTovrel::handOverCirt() {
    if (!escave)
        xtErrorLog.abort("ektTovrel:: empty container dont have Escave", 1, -1);
    ektBunch* b = escave->bunch;
    int sum = 0;
    for (ektItem* i = cargo; i;) {
        // The successor is fetched first because the item may be unlinked and deleted below.
        ektItem* next = ektNext(i);
        if (i->type == ektCirtItemType) {
            const uint32_t ids = static_cast<uint32_t>(i->param2);
            const uint32_t levels = static_cast<uint32_t>(i->param1);
            for (int c = 0; b && c < b->cycleCount; ++c) {
                const ektDolly* d = b->cycles[c].dolly;
                // Only the ids whose 3-bit level fits below bit 31 are read.
                if (!d || d->id < 0 || d->id > 9 || !((ids >> d->id) & 1))
                    continue;
                // With ids 5 and levels 259, dolly 0 gets 259 & 7 = 3 and dolly 2 gets (259 >> 6)
                // & 7 = 4, so sum grows by 7.
                const int level = static_cast<int>((levels >> (3 * d->id)) & 7);
                b->cycles[c].counter += level;
                sum += level;
            }
            ektUnlink(cargo, i);
            delete i;
        }
        i = next;
    }
    return sum > 0;
}

void ektTovrel::arriveSpot() {
    // The task check runs before escave is cleared, so it still finds both town fields as they
    // were on arrival.
    ektCheckTovrelTasks(this, 0);
    escave = nullptr;
    // A spot has no bunch of its own here, so deliveries count for the main bunch of its world.
    ektBunch* main = spot ? ektMainBunch(spot->world) : nullptr;
    const char* name = spot ? spot->name.c_str() : "";
    switch (kind) {
    case EKT_GAMER: gamerArrives(this, spot); return;
    case EKT_TRADER:
        addAggression(gameDelivery(main, name));
        // The low random bit decides whether the shop gets the goods marked; the cargo is freed
        // either way.
        if (ektRandomValue() & 1)
            markGoods(this, spot);
        ektFreeItemList(cargo);
        return;
    case EKT_BANDIT:
        addAggression(gameDelivery(main, name));
        markGoods(this, spot);
        ektFreeItemList(cargo);
        return;
    case EKT_THIEF:
        addAggression(gameDelivery(main, name));
        if (ektRandom(10) == 0)
            sellLoot(spot ? spot->shop : nullptr);
        return;
    case EKT_COURIER:
        addAggression(gameDelivery(main, name));
        if (ektRandom(10) == 0)
            deliverGoods(spot ? spot->shop : nullptr, 1);
        return;
    case EKT_TASK_RIVAL: ektFreeItemList(cargo); return;
    default: return;
    }
}

void ektTovrel::arriveEscave() {
    ektCheckTovrelTasks(this, 0);
    spot = nullptr;
    ektBunch* own = escave ? escave->bunch : nullptr;
    const char* name = escave ? escave->name.c_str() : "";
    switch (kind) {
    case EKT_GAMER: gamerArrives(this, escave); return;
    case EKT_TRADER:
        addAggression(gameDelivery(own, name));
        // Arriving without usable cirt costs more restraint: aggression is given 10 points instead
        // of 2.
        addAggression(handOverCirt() ? 2 : 10);
        if (ektRandomValue() & 1)
            markGoods(this, escave);
        ektFreeItemList(cargo);
        return;
    case EKT_BANDIT: {
        addAggression(gameDelivery(own, name));
        if (!handOverCirt())
            addAggression(5);
        markGoods(this, escave);
        ektFreeItemList(cargo);
        // After the delivery a bandit has three outcomes: one random bit turns it into a trader, a
        // second destroys it, otherwise it stays a bandit. A new trader takes the bunch and colour
        // of its world's main town, or keeps its old ones when there is none.
        ektBunch* main = ektMainBunch(world);
        if (ektRandomValue() & 1) {
            kind = EKT_TRADER;
            if (main) {
                bunch = main;
                if (car)
                    car->colour = main->bios;
            }
        } else if (ektRandomValue() & 1) {
            destroy(0);
        }
        return;
    }
    case EKT_THIEF:
        // A thief whose treasure was taken back ends its visit here, with no delivery, cirt
        // hand-over or sale.
        if (returnTreasure(escave))
            return;
        addAggression(gameDelivery(own, name));
        if (!handOverCirt())
            addAggression(5);
        if (ektRandom(3) == 0)
            sellLoot(escave ? escave->shop : nullptr);
        return;
    case EKT_COURIER:
        addAggression(gameDelivery(own, name));
        if (!handOverCirt())
            addAggression(5);
        if (ektRandom(3) == 0)
            deliverGoods(escave ? escave->shop : nullptr, 1);
        return;
    case EKT_TASK_RIVAL:
        // The delivery still runs for the game's sake, but its value is not added to the
        // aggression.
        gameDelivery(own, name);
        markGoods(this, escave);
        ektFreeItemList(cargo);
        return;
    default: return;
    }
}
