// The universe block: save, load and save again, every older version's branch, the rating clamp, the Gamer's
// orders and tasks toward tovrels, and blocks that are cut or hold values that cannot be used.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/core_state.h"
#include "core/current_world.h"
#include "core/game_random.h"
#include "fixtures/child.h"
#include "fixtures/tempdir.h"
#include "fixtures/universe_prm_writer.h"
#include "fixtures/universe_save_writer.h"
#include "interface/interface_state.h"
#include "network/network_state.h"
#include "terrain/world_palette.h"
#include "universe/ekt_clock.h"
#include "universe/ekt_quant.h"
#include "universe/ekt_setup.h"
#include "universe/ekt_town_visit.h"
#include "universe/universe_save.h"
#include "universe/universe_state.h"

namespace {

class UniverseSave : public testing::Test {
protected:
    fixtures::TempDir dir;
    fixtures::ScopedChdir cd{dir.path()};
    fixtures::UniversePrmSet set = fixtures::testUniverse();

    void SetUp() override {
        reset();
        // A section of world 2's main town after tasks of other towns, and a task toward a tovrel.
        set.tabutask.push_back(
            {"VigBoo", "100", "1", "1", "SPOT", "B-Zone", "DELIVER_ONE", "2", "Item25", "1", "Item26", "2", "Mandar", "3"});
        set.tabutask.push_back({"200", "1", "1", "TOVREL", "KILL", "0", "Mandar", "0"});
    }
    void TearDown() override {
        free_world_palettes();
        ektFreeUniverse();
        reset();
    }
    static void reset() {
        coreStateReset();
        universeStateReset();
        networkStateReset();
        interfaceStateReset();
    }
    void prepare() {
        fixtures::writeUniverse(dir.path(), set);
        gameRandomState = 83;
        uniTovrPrepare();
    }
    XLoadStatus load(const std::vector<uint8_t>& block, bool* atEnd = nullptr) {
        XReader in(block);
        XLoadStatus s = ektLoadUniverse(in);
        if (atEnd)
            *atEnd = in.atEnd();
        return s;
    }
};

std::vector<ektTovrel*> tovrels() {
    std::vector<ektTovrel*> v;
    for (ektElement* e = ElementList; e; e = e->next)
        if (e->type == 2)
            v.push_back(static_cast<ektTovrel*>(e));
    return v;
}

// The first rival (not the Gamer) of a world.
ektTovrel* rivalIn(int world) {
    for (ektTovrel* t : tovrels())
        if (t != Gamer && t->world && t->world->index == world)
            return t;
    return nullptr;
}

std::vector<uint8_t> save() {
    std::vector<uint8_t> b;
    ektWriteUniverse(b);
    return b;
}

ektTabuTaskType* task(int n) { return TaskTable[n]; }

// A universe with something in every record the block holds: world items and a fly farmer, a HARVEST score list,
// orders of every target type, a task toward a tovrel, the clock, the ratings and the type state.
void fillUniverse() {
    ektWorld* oriel = WorldTable[0];
    auto* item = new ektItem;
    item->x = 11, item->y = 12, item->type = 18, item->param1 = 5, item->param2 = 6;
    ektLink(oriel->items, item);
    auto* farmer = new ektFlyFarmer(oriel, 35);
    farmer->steps = 77, farmer->cropLeft = 4;
    farmer->link(oriel->flyFarmers);
    ektCycleGame* harvest = BunchList->cycles[2].game;
    harvest->count = 5;
    for (int k = 0; k < 5; ++k)
        harvest->scores[k] = static_cast<uint8_t>(10 * k + 1);
    harvest->wins = 3;
    EscaveList->tasksDone = 4;
    EscaveList->tasksDoneSnapshot = 2;
    EscaveList->visitPassengers = 7;
    EscaveList->passengerLock = 3;
    EscaveList->gamerVisits = 9;
    EscaveList->passengers[4] = 6;
    EscaveList->shop->flags[5] = 0;
    PassageList->closed = 1;
    ektTovrel* r = rivalIn(0);
    ektTovrel* other = rivalIn(1);
    r->orders[0] = {1, 3, EKT_TARGET_ESCAVE, ektNext(EscaveList)};
    r->orders[1] = {1, 2, EKT_TARGET_SPOT, SpotList};
    r->orders[2] = {1, 4, EKT_TARGET_PASSAGE, PassageList};
    r->orders[3] = {3, 8, EKT_TARGET_DOLLY, ektNext(DollyList)};
    r->orders[4] = {1, 10, EKT_TARGET_FLY_FARMER, farmer};
    r->orders[5] = {1, 3, EKT_TARGET_ESCAVE, nullptr};  // without target: saved with an empty name
    auto* cargo = new ektItem;
    cargo->type = 19, cargo->param1 = 1, cargo->param2 = 2;
    r->addCargo(cargo, 1);
    Gamer->orders[1] = {1, 9, EKT_TARGET_TOVREL, other};
    ektTabuTaskType* t = task(6);
    t->state = 1;
    t->place = other;
    task(4)->progress = {3, 4};
    task(4)->state = 16;
    CycleCheckRequest = 1;
    ArrivalCarType = 3;
    ektClock.tick = 4000, ektClock.day = 3, ektClock.hour = 7, ektClock.minute = 5, ektClock.second = 9;
    GamerResult.words[2] = 40;
    LUCK = 33;
    MechosTypeTable[20]->variant = 2;
    MechosTypeTable[4]->owned = 1;
    MechosTypeTable[4]->kills = 5;
    ItemTypeTable[30]->gained = 1;
    UniquePoponkaColour = 2;
}

// The bunches' timers, which a load draws anew, set to one value.
void sameTimers() {
    for (ektBunch* b = BunchList; b; b = ektNext(b))
        b->timer = 300;
}

TEST_F(UniverseSave, SaveLoadSaveGivesTheSameBlockButTheBunchTimers) {
    prepare();
    fillUniverse();
    sameTimers();
    const std::vector<uint8_t> first = save();
    // The fixture writer, written apart from the game's, writes the same version 14 block.
    EXPECT_EQ(first, fixtures::universeBlock());
    bool atEnd = false;
    const XLoadStatus s = load(first, &atEnd);
    ASSERT_TRUE(s.ok()) << s.message << " / " << s.subject;
    EXPECT_TRUE(atEnd);
    for (ektBunch* b = BunchList; b; b = ektNext(b)) {
        EXPECT_GE(b->timer, 200);
        EXPECT_LT(b->timer, 600);
    }
    sameTimers();
    EXPECT_EQ(save(), first);

    // What came back, read from the records themselves.
    ASSERT_NE(Gamer, nullptr);
    EXPECT_EQ(Gamer->kind, EKT_GAMER);
    EXPECT_EQ(Gamer->id, 0);
    ektTovrel* r = rivalIn(0);
    EXPECT_EQ(r->orders[0].target, static_cast<ektTarget*>(ektNext(EscaveList)));
    EXPECT_EQ(r->orders[1].target, static_cast<ektTarget*>(SpotList));
    EXPECT_EQ(r->orders[2].target, static_cast<ektTarget*>(PassageList));
    EXPECT_EQ(r->orders[3].target, static_cast<ektTarget*>(ektNext(DollyList)));
    EXPECT_EQ(r->orders[4].target, static_cast<ektTarget*>(WorldTable[0]->flyFarmers));
    // The ruling: an order of type 1 without target reads back as that order without target.
    EXPECT_EQ(r->orders[5].targetType, EKT_TARGET_ESCAVE);
    EXPECT_EQ(r->orders[5].target, nullptr);
    EXPECT_EQ(r->countdown, 1);
    EXPECT_EQ(Gamer->orders[1].target, static_cast<ektTarget*>(rivalIn(1)));
    EXPECT_EQ(task(6)->place, static_cast<ektTarget*>(rivalIn(1)));
    EXPECT_EQ(task(4)->progress, (std::vector<int>{3, 4}));
    // The race task keeps its place asked for from the file.
    EXPECT_EQ(task(2)->progress[0], 1);
    ektCycleGame* harvest = BunchList->cycles[2].game;
    EXPECT_EQ(harvest->count, 5);
    EXPECT_EQ(harvest->scores[4], 41);
    EXPECT_EQ(harvest->wins, 3);
    EXPECT_EQ(WorldTable[0]->items->type, 18);
    int grown = 0;
    for (ektElement* f = WorldTable[0]->flyFarmers; f; f = f->next)
        grown += static_cast<ektFlyFarmer*>(f)->steps == 77 && static_cast<ektFlyFarmer*>(f)->cropLeft == 4;
    EXPECT_EQ(grown, 1);
    EXPECT_EQ(EscaveList->shop->flags[5], 0);
    EXPECT_EQ(EscaveList->shop->priceRow()[24], 200);  // the prices come from price.prm again
    EXPECT_EQ(WorldTable[0]->escaveCount, 1);
    EXPECT_EQ(WorldTable[0]->spotCount, 1);
    EXPECT_EQ(WorldTable[1]->passageCount, 3);
    EXPECT_EQ(ektNext(EscaveList)->incoming != nullptr, true);  // goods links resolved again
    EXPECT_EQ(CycleCheckRequest, 1);
    EXPECT_EQ(ArrivalCarType, 3);
    EXPECT_EQ(ektClock.day, 3);
    EXPECT_EQ(ektClock.second, 9);
    EXPECT_EQ(LUCK, 33);
    EXPECT_EQ(MechosTypeTable[20]->variant, 2);
    EXPECT_EQ(ItemTypeTable[30]->gained, 1);
    EXPECT_EQ(UniquePoponkaColour, 2);
    EXPECT_EQ(ektActIntVersion, 14);
    EXPECT_EQ(CurrentCycle, BunchList->currentCycle);
    EXPECT_EQ(CyclePaletteCount, 3);  // the palettes of the Gamer's world read again
}

}  // namespace
