// The Gamer's arrival in a town: the entry from the game and the first town, the arrival step, the restocks
// with their task and passenger offers, and the larva and cirt deliveries.
#include "universe/ekt_town_visit.h"

#include <algorithm>
#include <ctime>

#include "core/current_world.h"
#include "core/world_open.h"
#include "universe/universe_links.h"
#include "world/ai_message.h"
#include "core/sound_effects.h"
#include "world/interface_calls.h"
#include "network/net_connect.h"
#include "terrain/vmap.h"
#include "universe/cycle_game.h"
#include "universe/diagen_model.h"
#include "universe/ekt_quant.h"
#include "universe/ekt_setup.h"
#include "universe/ekt_shop.h"
#include "universe/ekt_travel_util.h"
#include "universe/ekt_values.h"
#include "universe/interface_lists.h"
#include "universe/ekt_tabu_tasks.h"
#include "world/mobile_location.h"

int TownBios = 0;
int ArrivalNoCycleLeft = 0;

namespace {

// The deliveries report their outcome through slots of this shared record: 33 and 34 for cirt, 35
// and 59 for the larva. Other slots are only read here.
int32_t* const W = GamerResult.words;

// Both arrival paths run this before they fill the four lists again, so nothing of the previous
// visit stays in them.
void emptyInterfaceLists() {
    ektFreeActIntList(aciShopItems);
    ektFreeActIntList(aciShopCars);
    ektFreeActIntList(aciGamerItems);
    ektFreeActIntList(aciGamerCar);
}

// The first cargo item of the type, else null.
ektItem* cargoItem(int type) {
    for (ektItem* i = Gamer ? Gamer->cargo : nullptr; i; i = ektNext(i))
        if (i->type == type)
            return i;
    return nullptr;
}

// Unlinks before deleting, because the cargo list runs through the items themselves. Gamer must
// not be null, and the caller's pointer is dead afterwards.
void dropCargo(ektItem* item) {
    ektUnlink(Gamer->cargo, item);
    delete item;
}

void raiseDominance(int v) {
    DOMINANCE = std::min(DOMINANCE + v, 100);
    show_dominance_change(v);
}

// The treasure delivery: a carried item of the town's treasure type is taken, paid unless it was stolen.
void treasureDelivery(ektTown* town) {
    // A param1 of 3 marks the treasure as stolen: the item is still taken and param1 still reset,
    // but no cash or dominance is given.
    ektItem* treasure = town->treasure;
    ektItem* carried = treasure ? cargoItem(treasure->type) : nullptr;
    if (!carried)
        return;
    if (treasure->param1 != 3) {
        // The sell row is indexed by item type, so a type outside the shop's range earns no cash,
        // though dominance still rises.
        if (town->shop && treasure->type < town->shop->typeCount)
            ektPayGamer(town->shop->sellRow()[treasure->type]);
        raiseDominance(5);
    }
    // The interface needs the item's code, so it is told before dropCargo deletes the item.
    interfaceCalls.changeItems(ektSetItemType(carried), -1);
    dropCargo(carried);
    treasure->param1 = 0;
}

// The world's towns a passenger can be sent to.
ektTown* randomSpot(const ektWorld* w) { return w && w->spotCount > 0 ? w->spots[ektRandom(w->spotCount)] : nullptr; }
ektTown* firstSpot(const ektWorld* w) { return w && w->spotCount > 0 ? w->spots[0] : nullptr; }
ektWorld* worldAt(int i) { return i >= 0 && i < 10 ? WorldTable[i] : nullptr; }

// Picks a town other than the sender by pairing opposites: escaves send mostly to spots, spots
// mostly to main towns. Only worlds 0 to 2 get here, because offers filters the rest, so the code
// after the tests for 0 and 1 serves world 2.
ektTown* passengerDestination(const ektTown* town, bool fromEscave) {
    const ektWorld* own = town->world;
    const int wi = own->index;
    if (fromEscave) {
        if (wi == 0)
            return firstSpot(own);
        if (wi == 1)
            return randomSpot(own);
        const int w = ektRandom(3);
        const int bit = ektRandom(2);
        // A draw of world 2 skips this branch, so an escave of world 2 never gets its own world's
        // main town as destination; it falls through to a random spot instead.
        if (bit == 1 && w != 2)
            return worldAt(w) ? worldAt(w)->mainTown() : nullptr;
        return randomSpot(worldAt(w));
    }
    if (wi == 0)
        return own->mainTown();
    if (wi == 1) {
        if (ektRandom(2) == 1)
            return own->mainTown();
        // Keeps the passenger from being sent to the town it starts from when that town is the
        // first spot and a second one exists.
        if (own->spotCount > 1 && own->spots[0] == town)
            return own->spots[1];
        return firstSpot(own);
    }
    const int w = ektRandom(3);
    const int bit = ektRandom(2);
    // World 2 is excluded here because a random spot there could be the sender itself; for that
    // draw the main town below is used.
    if (bit == 1 && w != 2)
        return randomSpot(worldAt(w));
    return worldAt(w) ? worldAt(w)->mainTown() : nullptr;
}

// The task and passenger offers of a town of worlds 0..2 in single play.
void offers(ektTown* town, bool fromEscave) {
    const int wi = town->world ? town->world->index : -1;
    if (net_game_on || wi < 0 || wi > 2 || !town->shop)
        return;
    // Each world has its own pair of slots: 25 and 26 for world 0, 27 and 28 for world 1, 29 and
    // 30 for world 2. The sum is taken in 64 bits so that two large values cannot overflow.
    const int64_t d = static_cast<int64_t>(W[25 + 2 * wi]) + W[26 + 2 * wi];
    if (d >= 2 && town->taskCount > 0) {
        // Starts at a random task and wraps round, so each task is tried at most once. With three
        // tasks and start 2 the offsets are 2, 0, 1. The first one in state 0 that is available is
        // offered, and the loop ends there, so a restock adds at most one letter.
        const int start = ektRandom(town->taskCount);
        for (int k = 0; k < town->taskCount; ++k) {
            const int task = town->firstTask + (start + k) % town->taskCount;
            if (task < 0 || task >= TaskCount || TaskTable[task]->state != 0 || !ektTaskAvailable(task))
                continue;
            if (ektItem* letter = town->shop->addItem(30)) {
                // The world index sits in the upper 16 bits, so world 2 gives 0x20000.
                letter->param1 = wi << 16;
                letter->param2 = task;
            }
            break;
        }
    }
    if (town->tasksDone > 0 && !town->passengerLock) {
        const ektTown* dest = passengerDestination(town, fromEscave);
        if (!dest)
            return;
        // Set only once a destination is known, so a town that found none can try again at a later
        // restock. While it is set, no further passenger is offered.
        town->passengerLock = 1;
        if (ektItem* p = town->shop->addItem(31 + wi)) {
            p->param1 = wi << 16;
            // Destination in the upper half, origin in the lower: destination 5 and origin 3 give
            // 0x00050003. The unsigned casts keep the shift clear of the sign bit.
            p->param2 = static_cast<int>((static_cast<uint32_t>(ektTownNumber(dest) & 0xFFFF) << 16) |
                                         static_cast<uint32_t>(ektTownNumber(town) & 0xFFFF));
        }
    }
}

// The goods the town asks for, as new items of its shop; nothing when its bunch has no cycle left.
void restockGoods(ektTown* town, const ektBunch* bunch) {
    // A missing bunch does not stop the restock; only a finished one does.
    if (bunch && ektBunchIsFinished(bunch))
        return;
    const int wi = town->world ? town->world->index : 0;
    for (const ektTradeItem* g = town->incoming; g; g = ektNext(g)) {
        const int t = g->type;
        int n;
        if (net_game_on) {
            // In a network game goods come only when the Gamer arrives in a different town from
            // the last one, so entering the same town again adds nothing.
            if (!TownChanged || NetTradeStep <= 0)
                continue;
            n = std::min(NetTradeStep, 32);
        } else {
            // Single play gives three items of type 28, and 8 to 12 of any other type.
            n = t == 28 ? 3 : 8 + ektRandom(5);
        }
        // Steps over the one reserved colour while cycling through 0 to 3. With
        // UniquePoponkaColour 1, three items get the colours 0, 2 and 3.
        auto skipUnique = [](int c) { return c == UniquePoponkaColour ? (c + 1) % 4 : c; };
        int colour = skipUnique(0);
        for (int k = 0; k < n; ++k) {
            ektItem* item = town->shop->addItem(t);
            // A shop that takes no more ends this type only; the next incoming type is still
            // tried.
            if (!item)
                break;
            item->param1 = wi << 16;
            if (t == 28) {
                item->param2 = colour;
                colour = skipUnique((colour + 1) % 4);
            }
        }
    }
}

}  // namespace

void ektEscaveRestock(ektEscave* escave) {
    ektShop* shop = escave->shop;
    if (!shop)
        return;
    // An old item of type 23 goes before the finished test, so a finished bunch loses it too. The
    // loop must break after the delete, since the next pointer went with the item.
    for (ektItem* i = shop->items; i; i = ektNext(i))
        if (i->type == 23) {
            ektUnlink(shop->items, i);
            delete i;
            break;
        }
    if (escave->bunch && ektBunchIsFinished(escave->bunch))
        return;
    restockGoods(escave, escave->bunch);
    if (!net_game_on) {
        // The total comes from the main bunch of the Gamer's world. ektCirtDelivery raises these
        // value2 fields, so cirt handed in on earlier visits is what brings the item of type 23
        // back once the sum reaches 16.
        const ektBunch* b = Gamer ? ektMainBunch(Gamer->world) : nullptr;
        int64_t sum = 0;
        for (int i = 0; b && i < b->cycleCount; ++i)
            sum += b->cycles[i].value2;
        if (sum >= 16 && !shop->hasItem(23))
            shop->addItem(23);
    }
    offers(escave, true);
}

void ektSpotRestock(ektSpot* spot) {
    if (!spot->shop)
        return;
    // A spot is restocked by the state of its world's main bunch, and when that is finished the
    // offers are dropped along with the goods.
    const ektBunch* b = ektMainBunch(spot->world);
    if (b && ektBunchIsFinished(b))
        return;
    restockGoods(spot, b);
    offers(spot, false);
}

// Leaves in W[35] 0 for no larva, 2 for a larva that fits no cycle of this world, and 1 for a
// match, whose cycle index goes to W[59]. At a spot it only reports; payment and removal happen at
// an escave.
void ektLarvaDelivery(int isEscave) {
    W[35] = 0;
    W[59] = -1;
    ektItem* larva = nullptr;
    // The larva's param1 holds the id of its dolly, and zero means it has none, so such a larva is
    // passed over.
    for (ektItem* i = Gamer ? Gamer->cargo : nullptr; i && !larva; i = ektNext(i))
        if (i->type == 23 && i->param1 != 0)
            larva = i;
    if (!larva)
        return;
    W[35] = 2;
    ektBunch* b = ektMainBunch(Gamer->world);
    int cycle = -1;
    for (int c = 0; b && c < b->cycleCount && cycle < 0; ++c)
        if (b->cycles[c].dolly && b->cycles[c].dolly->id == larva->param1)
            cycle = c;
    if (cycle < 0)
        return;
    W[35] = 1;
    W[59] = cycle;
    if (!isEscave)
        return;
    ektPayGamer(20000);
    const int code = ektSetItemType(larva);
    larva->param1 = larva->param2 = 0;
    // Shows the real gain after the cap: a luck of 95 rises to 100 and 5 is shown.
    const int before = LUCK;
    LUCK = std::min(LUCK + 10, 100);
    show_luck_change(LUCK - before);
    soundPlay(SOUND_ENDCYCLE, 0, 0);
    // The delivered larva leaves its own cell of the hold; another larva carried stays.
    interfaceCalls.removeItemAt(code, larva->x, larva->y);
    // The bunch is not null here, because a cycle was found in it. The dolly's state changes
    // before Quant runs, so that step already works with the delivered dolly.
    b->cycles[cycle].dolly->state = 2;
    dropCargo(larva);
    b->Quant();
}

// Each filled cirt carries a bit mask of dolly ids in param2 and a 3-bit level per id in param1.
// Its best level is credited to one cycle of this bunch, or noted in W[33] when it cannot be. Both
// result slots stay -1 when there is nothing to report.
void ektCirtDelivery(ektEscave* escave) {
    W[33] = W[34] = -1;
    ektBunch* b = escave ? escave->bunch : nullptr;
    // Treats the initial -1 as zero, so a first value of 5 gives 5 and not 4.
    auto addTo = [](int32_t& sum, int64_t v) { sum = static_cast<int32_t>(std::max<int64_t>(sum, 0) + v); };
    int64_t counted = 0;
    bool handedIn = false;
    for (ektItem* it = Gamer ? Gamer->cargo : nullptr; it; it = ektNext(it)) {
        if (it->type != ektCirtItemType || it->param2 == 0)
            continue;
        uint32_t mask = static_cast<uint32_t>(it->param2);
        const uint32_t levels = static_cast<uint32_t>(it->param1);
        // Only the ids whose 3-bit level fits in the first parameter are read.
        auto levelOf = [levels](int id) { return static_cast<int>((levels >> (3 * id)) & 7); };
        int best = 0, bestCycle = -1;
        for (int c = 0; b && c < b->cycleCount; ++c) {
            const ektDolly* d = b->cycles[c].dolly;
            if (!d || d->id < 0 || d->id > 9 || !((mask >> d->id) & 1))
                continue;
            // Ids that belong to this bunch are struck from the mask, so whatever remains
            // afterwards belongs to dollies elsewhere. On equal levels the earlier cycle keeps the
            // cirt.
            mask &= ~(1u << d->id);
            if (bestCycle < 0 || levelOf(d->id) > best)
                best = levelOf(d->id), bestCycle = c;
        }
        if ((mask & 0x3FFu) && DollyIdCounter >= 2) {
            int other = 0;
            for (int id = 0; id <= 9; ++id)
                if ((mask >> id) & 1)
                    other = std::max(other, levelOf(id));
            // A foreign dolly wins only with a strictly higher level. The cirt then stays filled
            // in the cargo and earns nothing here.
            if (other > best) {
                ektCheckTabuTasks(EKT_TASK_EVENT_FOREIGN_CIRT, other, 0, 0);
                addTo(W[33], other);
                continue;
            }
        }
        if (best == 0 || dgAborted) {
            addTo(W[33], best);
            if (best)
                ektCheckTabuTasks(EKT_TASK_EVENT_FOREIGN_CIRT, best, 0, 0);
            continue;
        }
        ektCycle& cycle = b->cycles[bestCycle];
        // The current cycle counts double: level 4 adds 8 there and 4 to another cycle.
        const int add = bestCycle == b->currentCycle ? 2 * best : best;
        // Remembers the state before the addition, so the event fires only on the crossing. With
        // cirtQ 10, going from 7 to 11 fires it, and later additions do not.
        const bool below = cycle.counter < cycle.cirtQ;
        cycle.counter += add;
        if (below && cycle.counter >= cycle.cirtQ)
            ektCheckTabuTasks(EKT_TASK_EVENT_CYCLE_CIRT, bestCycle + 1, 0, 0);
        cycle.value2 += add;
        // The emptied cirt stays in the cargo, and its zero param2 makes a later delivery skip it.
        it->param1 = it->param2 = 0;
        counted += add;
        handedIn = true;
    }
    if (handedIn) {
        W[34] = static_cast<int32_t>(counted);
        // Pays on the doubled amount, so a level 4 cirt for the current cycle brings 3200.
        ektPayGamer(400 * counted);
    }
}

void ektTownArrive(int trade) {
    CycleCheckRequest = 0;
    ArrivalNoCycleLeft = NoCycleLeft;
    TownTransition.clear();
    soundOff();
    ektTown* town = ektGamerTown();
    const std::string name = town ? town->name : std::string();
    CurrentTownName = name;
    // At a spot the value of the last escave visited is kept.
    if (Gamer && Gamer->escave && Gamer->escave->bunch)
        TownBios = Gamer->escave->bunch->bios;
    // Must be compared before LastTownName is overwritten on the next line; restockGoods relies on
    // the result.
    TownChanged = name != LastTownName ? 1 : 0;
    LastTownName = name;
    if (!trade || !Gamer)
        return;

    emptyInterfaceLists();
    ArrivalCarType = Gamer->car ? Gamer->car->type : -1;
    ektArrivalStatistics();
    if (diagenDispatcher)
        diagenDispatcher->silentRun(name.c_str());
    const bool atEscave = Gamer->escave != nullptr;
    // Runs before ektGamerLists moves the cargo out of the universe, since the larva is looked up
    // in Gamer->cargo.
    if (!dgAborted)
        ektLarvaDelivery(atEscave ? 1 : 0);

    if (atEscave) {
        ektEscave* e = Gamer->escave;
        e->shop->arrival = 1;
        ektEscaveRestock(e);
        e->shop->prepare_list_for_ActInt(aciShopCars, aciShopItems, 1);
        // The treasure too must be taken while the cargo still exists, so this comes before
        // ektGamerLists.
        if (!e->bunch || !ektBunchIsFinished(e->bunch))
            treasureDelivery(e);
        ektGamerLists(1, e);
    } else if (Gamer->spot && Gamer->spot->shop) {
        ektSpot* s = Gamer->spot;
        s->shop->arrival = 1;
        ektSpotRestock(s);
        s->shop->prepare_list_for_ActInt(aciShopCars, aciShopItems, 0);
        const int tt = s->treasure ? s->treasure->type : -1;
        if (!ektGamerWorldDead() && tt != 46 && tt != 47)
            treasureDelivery(s);
        ektGamerLists(0, s);
    } else {
        ektGamerLists(0, nullptr);
    }
}

void ektEnterEscave() {
    if (world_is_open)
        universeCloseWorld();
    ektTownArrive(1);
    MobileLocation::reset_all();
    if (vMap)
        vMap->flush();
    const int saved = CurrentWorld;
    // No world is current while the universe runs on and the race is rewarded; the saved value is
    // put back afterwards.
    CurrentWorld = -1;
    if (W[0] != 0 && Gamer && Gamer->world)
        ektRunToNextCycle(Gamer->world->index);
    ektRaceReward();
    CurrentWorld = saved;
    // Read again after the run, which may have moved the bunch on. ArrivalNoCycleLeft therefore
    // keeps the older NoCycleLeft, copied during ektTownArrive.
    const ektBunch* b = Gamer ? ektMainBunch(Gamer->world) : nullptr;
    CurrentCycle = b ? b->currentCycle : 0;
    NoCycleLeft = b && ektBunchIsFinished(b) ? 1 : 0;
}

void ektFirstEscaveEnter(int resume) {
    GameStartTime = static_cast<int>(std::time(nullptr));
    if (resume) {
        ektTownArrive(0);
        return;
    }
    ektEscave* e = Gamer ? Gamer->escave : nullptr;
    if (!e) {
        if (Gamer && Gamer->world)
            CurrentWorld = Gamer->world->index;
        return;
    }
    if (e->bunch)
        TownBios = e->bunch->bios;
    emptyInterfaceLists();
    CurrentTownName = LastTownName = e->name;
    // The first town always counts as new, which lets restockGoods deliver in a network game as
    // well.
    TownChanged = 1;
    e->shop->arrival = 1;
    ektEscaveRestock(e);
    if (Gamer->world)
        CurrentWorld = Gamer->world->index;
    ektGamerLists(1, e);
    e->shop->prepare_list_for_ActInt(aciShopCars, aciShopItems, 1);
}

bool ektTownAsks(const ektTown* town, int type) {
    for (const ektTradeItem* g = town ? town->incoming : nullptr; g; g = ektNext(g))
        if (g->type == type)
            return true;
    return false;
}
