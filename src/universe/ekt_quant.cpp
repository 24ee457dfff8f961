// The universe step, the production cycles' step and ageing, the runs to a town's next cycle and cycle queries.
#include "universe/ekt_quant.h"

#include "core/current_world.h"
#include "core/sound_effects.h"
#include "core/world_open.h"
#include "network/net_buffers.h"
#include "world/interface_calls.h"
#include "network/net_connect.h"
#include "universe/unit_links.h"
#include "universe/cycle_game.h"
#include "universe/ekt_random.h"
#include "universe/ekt_setup.h"
#include "universe/ekt_shop.h"
#include "universe/interface_lists.h"
#include "universe/ekt_tabu_tasks.h"
#include "universe/universe_links.h"
#include "world/items_dispatcher.h"

// Advances the universe by one step and moves each bunch from one production cycle to the next.
// ektQuant draws the chance progress, ticks the clock and then steps the elements and the bunches;
// a bunch whose counter has reached cirtQ restocks its world, ends the old game, ages the task
// items and starts the next game. The run functions reach a later cycle by calling ektQuant
// repeatedly, so everything on the way happens as in normal play. currentCycle, CycleSwitched and
// NoCycleLeft carry the outcome between these parts.
int HalfStepToggle = 0;
int CycleSwitched = 0;
int CycleCheckRequest = 0;

namespace {

// The chance progress of a cycle: one call in 1024 on average.
constexpr uint32_t chanceMask = 1023;
constexpr int soundCycleChange = 46;
constexpr int soundTaskDone = 54;
constexpr int soundTaskFailed = 55;
constexpr int taskLetterType = 30;

ektBunch* mainBunchOf(const ektWorld* w) {
    const ektEscave* e = w ? w->mainTown() : nullptr;
    return e ? e->bunch : nullptr;
}

ektBunch* mainBunchOf(int w) { return w >= 0 && w < 10 ? mainBunchOf(WorldTable[w]) : nullptr; }

const ektWorld* gamerWorld() { return Gamer ? Gamer->world : nullptr; }

bool gamerInTown() { return Gamer && Gamer->status == EKT_STATUS_IN_TOWN; }

// A cycle without a dolly is live; with one, it is live until the dolly's state becomes 2.
bool live(const ektCycle& c) { return !c.dolly || c.dolly->state != 2; }

// The town named `name`, escaves first.
const ektTown* townNamed(const std::string& name) {
    if (const ektTown* e = ektFindByName(EscaveList, name.c_str()))
        return e;
    return ektFindByName(SpotList, name.c_str());
}

// The chance progress of the current cycle of the main bunch of the Gamer's world (worlds 0 to 2).
ektBunch* chanceBunch() {
    const ektWorld* w = gamerWorld();
    if (!w || w->index > 2)
        return nullptr;
    ektBunch* b = mainBunchOf(w);
    return b && b->cycleCount > 0 ? b : nullptr;
}

// Runs the universe until `target` is the bunch's current cycle, or, when it is the current one already, until a
// cycle game switches; never longer than the bunch's limit, and not past the point where the target is lost.
void runTo(ektBunch* b, int target) {
    // Needs a bunch with at least one cycle and a valid target; the limit is taken from the cycle
    // current at the start.
    const long limit = ektRunUntilLimit(b->cycles[b->currentCycle].cirtQ);
    // With the target already current, comparing indices would stop at once, so the loop waits for
    // CycleSwitched instead, cleared first so that an earlier switch doesn't count.
    if (target == b->currentCycle) {
        CycleSwitched = 0;
        for (long n = 0; !CycleSwitched && n < limit && !ektBunchIsFinished(b); ++n)
            ektQuant();
        return;
    }
    for (long n = 0; b->currentCycle != target && n < limit && !ektBunchIsFinished(b) && live(b->cycles[target]);
         ++n)
        ektQuant();
}

// The interface copies of the Gamer's cargo at a cycle change of world w.
void ageInterfaceItems(int w) {
    for (ektActInt* rec = aciGamerItems; rec; rec = ektNext(rec)) {
        const int type = ektItemTypeByCode(rec->code);
        // The check ages param1 and may change param2 in the record itself, even when it returns 0
        // and the record keeps its code.
        if (type < 0 || !ektCheckItemTask(type, rec->param1, rec->param2, w))
            continue;
        int code = ektSetItemType(type, rec->param1, rec->param2);
        if (code == 'H') {
            soundPlay(SoundID(soundTaskDone), 0, 0);
            // The low 16 bits of param2 are the task index; the reward becomes the sell price only
            // if that task belongs to the current town's range.
            const int task = rec->param2 & 0xffff;
            const ektTown* town = townNamed(CurrentTownName);
            if (town && task < TaskCount && task >= town->firstTask && task < town->firstTask + town->taskCount)
                rec->sellPrice = TaskTable[task]->reward;
        } else {
            soundPlay(SoundID(soundTaskFailed), 0, 0);
            code = 'G';
        }
        // Comes before the assignment below because the call needs the old code as well as the new
        // one.
        interfaceCalls.changeItemAt(rec->code, code, rec->ui[0], rec->ui[1]);
        rec->code = code;
    }
}

}  // namespace

long ektRunUntilLimit(int cirtQ) {
    // Sixteen times the mean number of steps the chance progress needs, at most 2^24 steps.
    const long most = 1L << 24;
    // A cirtQ of 10 gives 16384 * 11 = 180224 steps; from 1023 on the cap applies, and a negative
    // value counts as 0.
    const long n = 16L * 1024 * (static_cast<long>(cirtQ < 0 ? 0 : cirtQ) + 1);
    return n < most ? n : most;
}

int ektCheckItemTask(int type, int& param1, int& param2, int w) {
    if (type < 0 || type >= ItemTypeCount || ItemTypeTable[type]->kind != 5)
        return 0;
    // The high half of param1 is the world, the low half the age: 0x00020003 at a change in world
    // 2 becomes 0x00020004, age 4. A w of -1 matches no item.
    if (static_cast<int>(static_cast<uint32_t>(param1) >> 16) != w)
        return 0;
    ++param1;
    // A letter whose param2 is negative or above 0xffff still ages, but its task is not looked at
    // and the result is 0.
    if (type == taskLetterType && param2 >= 0 && param2 < 0x10000)
        return ektTaskLetterAge(param2, param1 & 0xffff, param2);
    return 0;
}

void ektAgeSpecialItems(int w) {
    ageInterfaceItems(w);
    if (world_is_open && w >= 0 && w < 10 && WorldTable[w])
        refresh_items_named(WorldTable[w]->name.c_str());
    // Items of all worlds are visited, since the world that ages an item is stored in its param1,
    // not given by the list it lies in.
    for (ektWorld* world = WorldList; world; world = ektNext(world))
        for (ektItem* item = world->items; item; item = ektNext(item))
            ektCheckItemTask(item->type, item->param1, item->param2, w);
}

// Searches from the cycle after the current one and wraps round to the current one itself: with 3
// cycles and current 1 it tries 2, 0, 1. A find is only returned, and the caller moves
// currentCycle; if none is live, the bunch is marked finished here. Needs cycleCount above 0 for
// the modulo.
int ektBunch::nextLiveCycle() {
    int idx = currentCycle;
    for (int tries = 0; tries <= cycleCount; ++tries) {
        idx = (idx + 1) % cycleCount;
        if (live(cycles[idx]))
            return idx;
    }
    status = 2;
    currentCycle = 0;
    if (gamerWorld() && escave && escave->world == gamerWorld()) {
        CurrentCycle = 0;
        NoCycleLeft = 1;
    }
    return -1;
}

void ektBunch::Quant() {
    if (ektBunchIsFinished(this) || cycleCount <= 0)
        return;
    if (--timer < 0)
        timer = 200 + ektRandom(400);
    ektCycle& c = cycles[currentCycle];
    // A dead dolly ends its cycle on this step, whatever the progress was.
    if (c.dolly && c.dolly->state == 2)
        c.counter = c.cirtQ + 1;
    if (c.counter < c.cirtQ)
        return;
    ektWorld* world = escave ? escave->world : nullptr;
    if (world)
        world->restock();
    // Progress beyond the goal stays with the cycle for its next turn: counter 12 with cirtQ 10
    // leaves 2.
    c.counter -= c.cirtQ;
    // The old game ends while currentCycle still points at its cycle; the new one starts only
    // after the index has moved.
    if (c.game && !net_game_on)
        ektCycleGameEnd(this);
    const int next = nextLiveCycle();
    if (next < 0)
        return;
    currentCycle = next;
    const int w = world ? world->index : -1;
    ektAgeSpecialItems(w);
    if (world && world == gamerWorld()) {
        CurrentCycle = next;
        soundPlay(SoundID(soundCycleChange), 0, 0);
    }
    if (world && w == CurrentWorld)
        universeWorldCycleChanged(1);
    if (cycles[next].game && !net_game_on)
        ektCycleGameStart(this);
}

void ektQuant() {
    universeProcessNetEvents();
    if (net_game_on && ektClock.day == 1 && ektClock.hour == 0 && ektClock.minute == 0 && ektClock.second == 0) {
        for (ektBunch* b = BunchList; b; b = ektNext(b))
            if (b->escave && b->escave->world)
                send_world_event(&b->netId, b->escave->world->index, 0, b->currentCycle);
        // Moves the clock off the tested moment so that the next step doesn't send the events
        // again.
        ektClock.second = 1;
    }
    const uint32_t r1 = ektRandomValue();
    if ((r1 & chanceMask) == 0 && net_game_on && NetCycleDrift)
        if (ektBunch* b = chanceBunch()) {
            ektCycle& c = b->cycles[b->currentCycle];
            ++c.counter;
            send_object_event(b->netId, c.counter, b->currentCycle);
        }
    // Both draws are made on every step, whether or not their result can be used, so the
    // generator's advance here doesn't depend on the game's mode.
    const uint32_t r2 = ektRandomValue();
    if ((r2 & chanceMask) == 0 && !net_game_on && gamerInTown())
        if (ektBunch* b = chanceBunch())
            ++b->cycles[b->currentCycle].counter;
    HalfStepToggle ^= 1;
    // In a town every second step stops here: network events and chance progress run at full rate,
    // the clock, elements and bunches at half.
    if (HalfStepToggle == 1 && gamerInTown())
        return;
    ektClock.Quant();
    if (net_game_on) {
        if (Gamer)
            Gamer->Quant();
        for (ektBunch* b = BunchList; b; b = ektNext(b))
            b->Quant();
        // The successor is read before the call, so the walk survives an element that removes
        // itself.
        for (ektElement* e = ElementList; e;) {
            ektElement* next = e->next;
            if (e->type == 1)
                e->Quant();
            e = next;
        }
        return;
    }
    // Both emuQuant passes cover the whole list before the first element gets its Quant.
    for (int pass = 0; pass < 2; ++pass)
        for (ektElement* e = ElementList; e;) {
            ektElement* next = e->next;
            e->emuQuant();
            e = next;
        }
    for (ektElement* e = ElementList; e;) {
        ektElement* next = e->next;
        e->Quant();
        e = next;
    }
    for (ektBunch* b = BunchList; b; b = ektNext(b))
        b->Quant();
    for (ektWorld* w = WorldList; w; w = ektNext(w)) {
        if (w->index == CurrentWorld)
            continue;
        for (ektFlyFarmer* f = w->flyFarmers; f;) {
            auto* next = static_cast<ektFlyFarmer*>(f->next);
            f->Quant();
            f = next;
        }
    }
}

void ektRunToNextCycle(int w) {
    ektBunch* b = mainBunchOf(w);
    if (!b || b->cycleCount <= 0 || ektBunchIsFinished(b))
        return;
    const ektCycle& c = b->cycles[b->currentCycle];
    if (!c.game || c.game->kind != 1 || (c.dolly && c.dolly->state != 0) || w > 3)
        return;
    // This is more than a query: if no cycle is live, it finishes the bunch and there is nothing
    // to run to. If only the current cycle is live, it is its own target.
    const int target = b->nextLiveCycle();
    if (target >= 0)
        runTo(b, target);
}

void ektCycleCheck(int w) {
    ektBunch* b = mainBunchOf(w);
    if (!b || b->cycleCount <= 0 || ektBunchIsFinished(b))
        return;
    const ektCycle& c = b->cycles[b->currentCycle];
    int target = -1;
    if ((c.dolly && c.dolly->state != 0) || w > 3) {
        target = 0;
    } else {
        // Starts at the next cycle and tries the current one last: with 4 cycles and current 2 the
        // order is 3, 0, 1, 2.
        for (int i = 1; i <= b->cycleCount && target < 0; ++i) {
            const int idx = (b->currentCycle + i) % b->cycleCount;
            const ektCycle& k = b->cycles[idx];
            if (!live(k) || !k.game)
                continue;
            const char* start = k.game->startTown ? k.game->startTown->GetName() : nullptr;
            // A game of kind 1 qualifies from any town, one of kind 0 only when the Gamer is in
            // its start town.
            if (k.game->kind == 1 || (k.game->kind == 0 && start && CurrentTownName == start))
                target = idx;
        }
    }
    if (target < 0)
        return;
    // Set only once a target is known, and before the run, so that the steps of the run already
    // see it.
    CycleCheckRequest = 1;
    runTo(b, target);
}

int ektCurrentCycleValue() {
    const ektBunch* b = mainBunchOf(gamerWorld());
    if (!b || b->cycleCount <= 0)
        return 0;
    const ektCycleGame* g = b->cycles[b->currentCycle].game;
    return g && g->kind == 0 ? g->finishers : 0;
}

int ektIsCycleItem(int itemType) {
    for (const ektBunch* b = BunchList; b; b = ektNext(b))
        if (b->cycleCount > 0 && b->cycles[b->currentCycle].game &&
            b->cycles[b->currentCycle].game->goods == itemType)
            return 1;
    return 0;
}

// The argument is ignored; the flag is the one nextLiveCycle sets for the Gamer's world.
int ektBunchFinished(int) { return NoCycleLeft; }

int ektWorldHasCycles(int w) { return w >= 0 && w < 10 && WorldTable[w] && WorldTable[w]->escaveCount > 0; }

void send_world_event(int32_t* id, int world, int count, int cycle) {
    const int32_t eventId = netIdWorldEvent(world);
    net_send_buffer.create_object(eventId, 0, 0, 0, 0);
    if (id)
        *id = eventId;
    // The body holds the cycle first and then the count, the reverse of the parameter order;
    // send_object_event writes the same layout.
    net_send_buffer.put32(cycle);
    net_send_buffer.put32(count);
    net_send_buffer.end_event();
}

void send_object_event(int32_t id, int count, int cycle) {
    net_send_buffer.update_object(id, 0, 0, 0);
    net_send_buffer.put32(cycle);
    net_send_buffer.put32(count);
    net_send_buffer.end_event();
}
