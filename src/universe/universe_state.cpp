// The universe's global lists and values, the release of the whole universe and the reset of its values.
#include "universe/universe_state.h"

#include <initializer_list>
#include <utility>

#include "core/current_world.h"

#include "universe/ekt_clock.h"
#include "universe/ekt_quant.h"
#include "universe/ekt_setup.h"
#include "universe/ekt_values.h"
#include "universe/unit_links.h"
#include "universe/universe_links.h"
#include "universe/interface_lists.h"
#include "universe/ekt_tabu_tasks.h"
#include "universe/ekt_town_visit.h"
#include "universe/ekt_items.h"
#include "universe/ekt_shop.h"
#include "universe/world_table.h"
#include "world/universe_calls.h"

// Holds the universe's global lists, tables and counters and treats them as one whole that can be
// freed, reset, set aside and brought back. Setting aside copies the globals into a hold and
// empties the lists without freeing, which leaves room to build a second universe in the same
// globals. Then either the hold is put back and the second universe freed, or the held one is
// freed and the second stays live. At the end, two static initialisers fill worldUniverseCalls
// with the functions by which the world code reaches these lists.
UniverseLinks universeLinks;
UniverseUnitLinks universeUnitLinks;

ektWorld* WorldList = nullptr;
ektEscave* EscaveList = nullptr;
ektSpot* SpotList = nullptr;
ektPassage* PassageList = nullptr;
ektBunch* BunchList = nullptr;
ektTabuTaskType* TaskList = nullptr;
ektElement* ElementList = nullptr;
ektDolly* DollyList = nullptr;
ektTabuTaskType** TaskTable = nullptr;
int TaskCount = 0;

ektTovrel* Gamer = nullptr;
int TovrelIdCounter = 1;
int DollyIdCounter = 1;
int TovrelCount = 0;
int GamerStartItems[ektMaxStartItems] = {};
int GamerStartItemCount = 0;
int UniquePoponkaColour = 0;

ektGamerResult GamerResult;

const int32_t RouteTable[4][4] = {
    {-1, -1, -15, -15},
    {-1, -1, -1, -1},
    {-15, -1, -1, -15},
    {-15, -1, -15, -1},
};

// The zeroing has to come first, or it would wipe the start values set after it.
void ektGamerResult::reset() {
    for (int32_t& w : words)
        w = 0;
    words[33] = words[34] = -1;
    words[43] = 15;
    words[59] = -1;
    for (int i = 69; i <= 74; ++i)
        words[i] = 1;
}

// Appends without walking the list, because the head's last points at the tail, while in other
// elements last is the one before. After linking A, B and C, A's last is C, B's is A and C's is B;
// a lone element points at itself. Code that removes an element has to keep this up.
void ektLinkElement(ektElement* e) {
    e->next = nullptr;
    if (!ElementList) {
        e->last = e;
        ElementList = e;
        return;
    }
    ektElement* tail = ElementList->last;
    e->last = tail;
    tail->next = e;
    ElementList->last = e;
}

// Frees the tovrel with the car and cargo it owns. It does not take it out of ElementList or clear
// Gamer, so the caller must see to both.
void ektDeleteTovrel(ektTovrel* tovrel) {
    delete tovrel->car;
    ektFreeItemList(tovrel->cargo);
    delete tovrel;
}

// Works on the globals alone. Each loop moves the head on before it frees the record, since the
// link to the next one lies in the record itself. Counters, clock and the Gamer's result keep
// their values.
void ektFreeUniverse() {
    // Actors: tovrels with their cargo, dollies.
    while (ElementList) {
        ektElement* e = ElementList;
        ElementList = e->next;
        if (e->type == 2)
            ektDeleteTovrel(static_cast<ektTovrel*>(e));
        else
            delete e;
    }
    // The dollies went with the element list above, so their own list is dropped and must not be
    // walked or freed again.
    DollyList = nullptr;
    Gamer = nullptr;
    ektFreeItemTypes();
    ektFreeMechosTypes();
    while (WorldList) {
        ektWorld* w = WorldList;
        WorldList = ektNext(w);
        ektFreeWorld(w);
    }
    // The table points at the worlds just freed; lookups by index or name test its entries for
    // null.
    for (ektWorld*& w : WorldTable)
        w = nullptr;
    while (EscaveList) {
        ektEscave* e = EscaveList;
        EscaveList = ektNext(e);
        ektFreeTown(e);
    }
    while (SpotList) {
        ektSpot* s = SpotList;
        SpotList = ektNext(s);
        ektFreeTown(s);
    }
    ektFreeList(PassageList);
    while (BunchList) {
        ektBunch* b = BunchList;
        BunchList = ektNext(b);
        ektFreeBunch(b);
    }
    ektFreeList(TaskList);
    // Just the array of pointers is freed here, not the tasks it points to.
    delete[] TaskTable;
    TaskTable = nullptr;
    TaskCount = 0;
}

namespace {

// Every value of a hold beside its global, for one operation on each pair.
template <class F> void eachHeld(ektUniverseHold& h, F&& f) {
    // The live value is passed first and the held one second, and the callers' lambdas rely on
    // that. A global that is missing here is not restored with the held universe and keeps
    // whatever the other universe left in it.
    f(WorldList, h.worlds);
    f(EscaveList, h.escaves);
    f(SpotList, h.spots);
    f(PassageList, h.passages);
    f(BunchList, h.bunches);
    f(TaskList, h.tasks);
    f(ElementList, h.elements);
    f(DollyList, h.dollies);
    f(TaskTable, h.taskTable);
    f(TaskCount, h.taskCount);
    f(Gamer, h.gamer);
    for (int i = 0; i < 10; ++i)
        f(WorldTable[i], h.worldTable[i]);
    f(ItemTypeTable, h.itemTypes);
    f(ItemTypeCount, h.itemTypeCount);
    f(MechosTypeTable, h.mechosTypes);
    f(MechosTypeCount, h.mechosTypeCount);
    for (int i = 0; i < 3; ++i)
        f(MechosGroupCount[i], h.mechosGroupCount[i]);
    f(TovrelIdCounter, h.tovrelIdCounter);
    f(DollyIdCounter, h.dollyIdCounter);
    f(TovrelCount, h.tovrelCount);
    f(UniquePoponkaColour, h.uniquePoponkaColour);
    f(GamerResult, h.gamerResult);
    f(worldNoCycleLeft, h.noCycleLeft);
    f(ArrivalNoCycleLeft, h.arrivalNoCycleLeft);
    f(CurrentCycle, h.currentCycle);
    f(CurrentWorld, h.currentWorld);
    f(ArrivalCarType, h.arrivalCarType);
    f(HalfStepToggle, h.halfStepToggle);
    f(CycleCheckRequest, h.cycleCheckRequest);
    f(ektActIntVersion, h.actIntVersion);
    f(ektClock.tick, h.clock[0]);
    f(ektClock.day, h.clock[1]);
    f(ektClock.hour, h.clock[2]);
    f(ektClock.minute, h.clock[3]);
    f(ektClock.second, h.clock[4]);
    f(TownTransition, h.townTransition);
}

void swapHeld(ektUniverseHold& h) {
    eachHeld(h, [](auto& live, auto& held) { std::swap(live, held); });
}

// The universe's globals as ektFreeUniverse leaves them: the lists, the task table, the Gamer, the world table,
// the item and car type tables empty. Frees nothing.
void clearUniverseGlobals() {
    WorldList = nullptr;
    EscaveList = nullptr;
    SpotList = nullptr;
    PassageList = nullptr;
    BunchList = nullptr;
    TaskList = nullptr;
    ElementList = nullptr;
    DollyList = nullptr;
    TaskTable = nullptr;
    TaskCount = 0;
    Gamer = nullptr;
    for (ektWorld*& w : WorldTable)
        w = nullptr;
    // Each table is emptied together with its count, so that a loop bounded by the count does not
    // run into a null table.
    ItemTypeTable = nullptr;
    ItemTypeCount = 0;
    MechosTypeTable = nullptr;
    MechosTypeCount = 0;
    for (int& c : MechosGroupCount)
        c = 0;
}

}  // namespace

// The hold must be empty, as its pointers are overwritten without a check and a universe already
// in it would be lost. The values are copied, so those not cleared below stay live as well: a
// TovrelIdCounter of 40 is then 40 in both places.
void ektSetUniverseAside(ektUniverseHold& hold) {
    eachHeld(hold, [](auto& live, auto& held) { held = live; });
    hold.held = true;
    // Without freeing what the hold now owns.
    clearUniverseGlobals();
}

// The live universe is freed before the copy, which overwrites the last pointers to it. Emptying
// the hold afterwards leaves one owner and makes a second call return at the test.
void ektPutUniverseBack(ektUniverseHold& hold) {
    if (!hold.held)
        return;
    ektFreeUniverse();
    eachHeld(hold, [](auto& live, auto& held) { live = held; });
    hold = ektUniverseHold();
}

// ektFreeUniverse can free just what the globals point at, so the held universe is swapped in,
// freed, and swapped out again. The second swap brings back the live lists along with counters and
// clock, and leaves the hold with the emptied lists.
void ektFreeUniverseAside(ektUniverseHold& hold) {
    if (!hold.held)
        return;
    swapHeld(hold);
    ektFreeUniverse();
    swapHeld(hold);
    hold = ektUniverseHold();
}

// The lists are emptied without being freed, so a universe still in them has to be freed or set
// aside before this call.
void universeStateReset() {
    clearUniverseGlobals();
    TovrelIdCounter = 1;
    DollyIdCounter = 1;
    TovrelCount = 0;
    GamerStartItemCount = 0;
    UniquePoponkaColour = 0;
    GamerResult.reset();

    worldNoCycleLeft = 0;
    CurrentCycle = 0;

    ektClock.tick = ektClock.day = ektClock.hour = ektClock.minute = ektClock.second = 0;
    HalfStepToggle = CycleSwitched = CycleCheckRequest = 0;
    effectiveLuck = effectiveDominance = 0;

    // The values of the definitions in ekt_setup.cpp.
    CurrentTownName.clear();
    LastTownName.clear();
    TownChanged = 0;
    ArrivalCarType = 0;
    TownTransition.clear();
    GameStartTime = 0;
    NetStartWorldRandom = 0;
    NetTradeStep = 0;
    NetCycleDrift = 0;
    NetTargetCarType = 1;

    // Unlike the universe's lists, these are freed here and not merely cleared. The loop goes over
    // the addresses of the globals so that the call gets the variables themselves.
    for (ektActInt** list : {&aciShopItems, &aciShopCars, &aciGamerItems, &aciGamerCar, &aciPendingItems, &aciOfferItems})
        ektFreeActIntList(*list);
    ektUnresolvedTreasure = 0;
    aciActivatedLetterX = aciActivatedLetterY = aciActivatedLetterNoted = 0;
}

// The world's enter centres and passage engines link to their town and passage records by these.
static const bool worldTownLinksLinked = [] {
    // Ties both sides together: the town keeps the centre, and the caller gets a pointer to the
    // town's own busy flag, which is good as long as the town lives. Kind 0 looks among the
    // escaves, any other kind among the spots. An unknown name gives null and leaves busy as it
    // was.
    worldUniverseCalls.linkTownCentre = [](int kind, const char* name, void* centre, int32_t*& busy) -> ektTarget* {
        ektTown* town = nullptr;
        if (kind == 0)
            town = ektFindByName(EscaveList, name);
        else
            town = ektFindByName(SpotList, name);
        if (!town) return nullptr;
        busy = &town->busy;
        town->location = centre;
        return town;
    };
    // Linking also opens the passage: closed is set to 0 whatever it held before.
    worldUniverseCalls.linkPassage = [](const char* name, void* engine) -> ektPassage* {
        ektPassage* passage = ektFindByName(PassageList, name);
        if (!passage) return nullptr;
        passage->location = engine;
        passage->closed = 0;
        return passage;
    };
    return true;
}();

// The world's items dispatcher, items and crypts reach the universe's items, clock, LUCK and tasks by these.
static const bool worldItemsLinked = [] {
    // Gives null when CurrentWorld lies outside 0 to 9 or its slot in the table is empty. Being
    // static, it can be used by the lambdas below without a capture.
    static auto current = []() -> ektWorld* {
        return CurrentWorld >= 0 && CurrentWorld < 10 ? WorldTable[CurrentWorld] : nullptr;
    };
    // Takes the head until none is left. The item must be unlinked before it is deleted, as that
    // is what moves the head on. A null world is left alone.
    static auto freeItems = [](ektWorld* world) {
        while (world && world->items) {
            ektItem* item = world->items;
            ektUnlink(world->items, item);
            delete item;
        }
    };
    // The items are copied into records before they are freed, so the caller gets the values and
    // the world is left without items; a second call in a row gives an empty vector.
    worldUniverseCalls.takeWorldItems = [] {
        std::vector<WorldItemRecord> items;
        ektWorld* world = current();
        if (!world) return items;
        for (ektItem* it = world->items; it; it = ektNext(it))
            items.push_back({it->x, it->y, it->placement, it->type, it->param1, it->param2});
        freeItems(world);
        return items;
    };
    worldUniverseCalls.dropWorldItems = [] { freeItems(current()); };
    worldUniverseCalls.currentWorldKnown = []() -> int { return current() != nullptr; };
    worldUniverseCalls.createItem = [](int x, int y, int placement, int type, int world, bool withParams, int param1,
                                       int param2) -> int {
        ektItem* item = ektCreateItem(x, y, placement, type, world);
        if (!item) return 0;
        // Without parameters the item keeps the values ektCreateItem left in it.
        if (withParams) {
            item->param1 = param1;
            item->param2 = param2;
        }
        return 1;
    };
    worldUniverseCalls.randomItemType = ektRandomItemType;
    worldUniverseCalls.setItemType = [](int type, int param1, int param2) {
        return ektSetItemType(type, param1, param2);
    };
    worldUniverseCalls.returnItem = ektReturnItem;
    worldUniverseCalls.freeDolly = ektFreeDolly;
    // Read at each call, so the caller sees the value of the moment and not the one at linking.
    worldUniverseCalls.luck = []() -> int { return effectiveLuck; };
    worldUniverseCalls.clockTime = [] { return WorldClockTime{ektClock.day, ektClock.hour, ektClock.minute}; };
    // A null name ends the loop at once and gives -1. The search does not stop at a match, so if
    // slots 2 and 5 bear the same name the answer is 5.
    worldUniverseCalls.worldIndexByName = [](const char* name) {
        int w = -1;
        for (int i = 0; i < 10 && name; ++i)
            if (WorldTable[i] && WorldTable[i]->name == name) w = i;
        return w;
    };
    worldUniverseCalls.checkItemTask = ektCheckItemTask;
    worldUniverseCalls.checkTaskItem = ektCheckTaskItem;
    return true;
}();
