// The start and end of a cycle's game: a RACE hands out its goods and gathers its racers, a HARVEST sets out its
// fly farmers; at the end the goods turn into the end goods and a harvest places the Gamer.
#include "universe/cycle_game.h"

#include <algorithm>
#include <cstring>

#include "core/world_open.h"
#include "world/ai_message.h"
#include "world/interface_calls.h"
#include "universe/ekt_quant.h"
#include "universe/ekt_setup.h"
#include "universe/ekt_shop.h"
#include "universe/ekt_tabu_tasks.h"
#include "universe/ekt_travel_util.h"
#include "universe/ekt_values.h"
#include "universe/interface_lists.h"
#include "world/items_dispatcher.h"

// Opens and closes the game of a bunch's current cycle; ektCurrentGame finds it, and its kind, 0
// for a race or 1 for a harvest, decides the path. A race start resets the counters, may offer the
// Gamer goods and sends the waiting tovrels off with one common countdown. At the end of either
// game the carried goods are exchanged first and the type is deleted from worlds and cargoes
// afterwards, because deletion would leave nothing to exchange. The Gamer's result is shared
// through the words of GamerResult, so a harvest end needs the delivered amount in W[0]
// beforehand.
int RaceWaitBase = 300;

namespace {

int32_t* const W = GamerResult.words;

// The race goods offer for the Gamer in the start town: the goods at the start town's prices.
void makeOffer(ektBunch* bunch, ektCycleGame* g) {
    ektFreeActIntList(aciPendingItems);
    ektTown* start = ektGameTown(g->startKind, g->startTown);
    int64_t price = 0, sell = 0;
    // Both price rows are indexed by goods type, so a type outside them, or a town without a shop,
    // leaves the prices at 0; the offer is still made.
    if (start && start->shop && g->goods >= 0 && g->goods < start->shop->typeCount) {
        price = start->shop->priceRow()[g->goods];
        sell = start->shop->sellRow()[g->goods];
    }
    // The world's index sits above the low 16 bits of the fourth value: world 3 gives 196608. A
    // bunch without an escave or world counts as world 0.
    const int worldIndex = bunch->escave && bunch->escave->world ? bunch->escave->world->index : 0;
    aciPendingItems = ektNewActInt(ektItemCode(g->goods), price, sell, worldIndex << 16, 0);
}

bool gamerInStartTown(const ektCycleGame* g) {
    return Gamer && Gamer->status == EKT_STATUS_IN_TOWN &&
           ektGameTownIs(g->startKind, g->startTown, CurrentTownName.c_str());
}

void raceStart(ektBunch* bunch, ektCycleGame* g) {
    // A supply of 0 stands for six units and brings the Gamer an offer without registration.
    g->goodsLeft = g->supply != 0 ? g->supply : 6;
    g->entryValue = g->value;
    g->finishers = 0;
    g->startSignal = 1;
    g->count = 0;
    g->registration = 0;
    if (g->supply != 0) {
        if (gamerInStartTown(g)) {
            CycleSwitched = 1;
            ektFreeActIntList(aciPendingItems);
            W[10] = 1;
            g->registration = 1;
            const int r = static_cast<int>(ektRandomValue() % 100);
            // With LUCK + LuckBonus at 30, a roll of 30 or more gives a unit to a waiting rival,
            // and a lower roll takes one from goodsLeft for the Gamer's offer. An empty stock goes
            // to the first branch whatever the roll.
            if (r >= LUCK + LuckBonus || g->goodsLeft <= 0) {
                ektGiveRaceGoods(g);
            } else {
                --g->goodsLeft;
                W[10] = 2;
                g->registration = 2;
                g->startSignal = 0;
                makeOffer(bunch, g);
            }
        }
    } else if (gamerInStartTown(g)) {
        CycleSwitched = 1;
        makeOffer(bunch, g);
    }
    const int delay = ektRaceStartDelay();
    ektTown* start = ektGameTown(g->startKind, g->startTown);
    if (start) {
        // The race gets one extra trader, provided a free tovrel is left. Its escave or spot
        // pointer must agree with its waiting status, so the other pointer is cleared.
        if (ektTovrel* t = ektFreeTovrel()) {
            t->kind = EKT_TRADER;
            t->world = start->world;
            if (g->startKind == 1) {
                t->escave = static_cast<ektEscave*>(start);
                t->spot = nullptr;
                t->status = EKT_STATUS_RACE_WAIT_ESCAVE;
            } else {
                t->spot = static_cast<ektSpot*>(start);
                t->escave = nullptr;
                t->status = EKT_STATUS_RACE_WAIT_SPOT;
            }
            t->joinRace(g);
            t->countdown = delay;
        }
    }
    for (ektElement* e = ElementList; e; e = e->next) {
        if (e->type != 2)
            continue;
        auto* t = static_cast<ektTovrel*>(e);
        if (t == Gamer || (t->status != EKT_STATUS_RACE_WAIT_ESCAVE && t->status != EKT_STATUS_RACE_WAIT_SPOT))
            continue;
        // A tovrel that cannot join must leave its waiting status, or it would be picked up again
        // at the next race start.
        if (t->joinRace(g))
            t->countdown = delay;
        else
            t->status = t->status == EKT_STATUS_RACE_WAIT_SPOT ? EKT_STATUS_IN_SPOT : EKT_STATUS_IN_ESCAVE;
    }
}

// The carried goods become the end goods, in the interface while the world is closed, on the map while it is
// open; whether the Gamer's items changed.
int turnIntoEndGoods(const ektCycleGame* g) {
    // The map call takes plain goods types, the interface call takes item codes.
    if (world_is_open)
        return change_item_kind(g->goods, g->endGoods);
    return interfaceCalls.changeItems(ektItemCode(g->goods), ektItemCode(g->endGoods));
}

// Every item of the type leaves the lying items of all worlds and every tovrel's cargo.
void deleteEverywhere(int type) {
    for (ektWorld* w : WorldTable)
        if (w)
            ektDeleteItemsOfType(w->items, type);
    for (ektElement* e = ElementList; e; e = e->next)
        if (e->type == 2)
            ektDeleteItemsOfType(static_cast<ektTovrel*>(e)->cargo, type);
}

void raceEnd(ektCycleGame* g) {
    const int changed = turnIntoEndGoods(g);
    // A successful exchange means the Gamer still held race goods, so the race counts as missed.
    // For goods 34 a W[9] still set counts as well; a finish at Podish clears it.
    if (changed || (g->goods == 34 && W[9] != 0)) {
        ektLuckAdd(-10);
        ++g->plays;
        ++g->missed;
        W[g->goods == 34 ? 6 : 8] = 1;
    }
    if (aciPendingItems && aciPendingItems->code == ektItemCode(g->goods))
        ektFreeActIntList(aciPendingItems);
    deleteEverywhere(g->goods);
}

// The Gamer's place among the scores: earlier deliveries win ties.
int harvestPlace(const ektCycleGame* g, int entry, int amount) {
    int p = 1;
    const int n = g->scores ? std::min(g->count, ektScoreListSize) : 0;
    // Entry 3 with amount 50 against 60, 50, 50, 40 gets place 3: the first two scores came
    // earlier and win with a tie, the third would have to be higher.
    for (int i = 0; i < n; ++i)
        p += i < entry - 1 ? g->scores[i] >= amount : g->scores[i] > amount;
    return p;
}

void harvestEnd(ektBunch* bunch, ektCycleGame* g) {
    // Until this point finishers holds the order number of the Gamer's delivery and W[0] its
    // amount; both are then overwritten with the place.
    const int e = g->finishers;
    const int d = W[0];
    if (e != 0 && d != 0 && (W[42] == 2 || W[42] == 3)) {
        CycleSwitched = 1;
        const int p = harvestPlace(g, e, d);
        g->finishers = p;
        W[0] = p;
        ektCheckTabuTasks(EKT_TASK_EVENT_CYCLE_RESULT, d, p, g->goods);
        if (p == 1) {
            // Luck grows by the counted results not yet won, taken before this win is added: count
            // 5 and wins 2 give 3.
            if (g->count - g->wins > 0)
                ektLuckAdd(g->count - g->wins);
            ++g->wins;
        }
        if (p <= 6) {
            ++g->count;
            W[1] = g->count;
            // The destination's name chooses the rating that ektRaceReward will raise.
            if (g->count > 1) {
                if (ektGameTownIs(g->destKind, g->destTown, "Lampasso"))
                    W[42] = 3;
                else if (ektGameTownIs(g->destKind, g->destTown, "Ogorod"))
                    W[42] = 2;
            }
        }
        // The count already includes the Gamer when its place is within six, so place 4 of 4 is
        // last and costs luck. A sole winner is spared by the second test.
        if (p >= g->count && p > 1)
            ektLuckAdd(-5);
        ++g->plays;
    }
    turnIntoEndGoods(g);
    if (ektWorld* w = bunch->escave ? bunch->escave->world : nullptr) {
        // The fly farmers stop being targets of their own world's tovrels, whichever world is open.
        for (ektFlyFarmer* f = w->flyFarmers; f; f = static_cast<ektFlyFarmer*>(f->next))
            w->remove_target(f, EKT_TARGET_FLY_FARMER);
        // This has to follow the loop, which still walks the list and hands the farmers to
        // remove_target.
        ektFreeFlyFarmers(w->flyFarmers);
    }
    deleteEverywhere(g->goods);
    // A harvest's count is cleared at its end, while a race's is cleared in raceStart.
    g->count = 0;
}

}  // namespace

ektCycleGame* ektCurrentGame(ektBunch* bunch) {
    if (!bunch || !bunch->cycles || bunch->currentCycle < 0 || bunch->currentCycle >= bunch->cycleCount)
        return nullptr;
    // The cycle's own game pointer may be null too, so callers check the result.
    return bunch->cycles[bunch->currentCycle].game;
}

bool ektGameTownIs(int kind, listElem* town, const char* name) {
    const ektTown* t = ektGameTown(kind, town);
    return t && name && t->name == name;
}

int ektCropAmount(const ektItem* cargo, int type) {
    int64_t n = 0;
    for (const ektItem* i = cargo; i; i = ektNext(i))
        if (i->type == type)
            n += type == 35 || type == 36 ? i->param2 : 1;
    return static_cast<int>(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX));
}

int ektDeleteItemsOfType(ektItem*& list, int type) {
    int n = 0;
    for (ektItem* i = list; i;) {
        // The successor is read before the item is deleted; the list is passed by reference
        // because unlinking may change its head.
        ektItem* next = ektNext(i);
        if (i->type == type) {
            ektUnlink(list, i);
            delete i;
            ++n;
        }
        i = next;
    }
    return n;
}

int ektRaceStartDelay() {
    // With a dominance sum of 20 and a base of 300 the delay is 360; a sum of -100 brings it to 0.
    // The product is formed in 64 bits and clamped afterwards.
    const int64_t v = (static_cast<int64_t>(DOMINANCE) + DominanceBonus) * RaceWaitBase / 100 + RaceWaitBase;
    return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

void ektCycleGameStart(ektBunch* bunch) {
    ektCycleGame* g = ektCurrentGame(bunch);
    if (!g)
        return;
    if (g->kind == 0)
        raceStart(bunch, g);
    else if (g->kind == 1)
        bunch->startHarvest();
}

void ektCycleGameEnd(ektBunch* bunch) {
    ektCycleGame* g = ektCurrentGame(bunch);
    if (!g)
        return;
    if (g->kind == 0)
        raceEnd(g);
    else if (g->kind == 1)
        harvestEnd(bunch, g);
}
