// The universe block: save, load and save again, every older version's branch, the rating clamp, the Gamer's
// orders and tasks toward tovrels, and blocks that are cut or hold values that cannot be used.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/core_state.h"
#include "core/current_world.h"
#include "core/game_random.h"
#include "fixtures/child.h"
#include "fixtures/sample_areas.h"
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
        // A section of world 2's main town after tasks of other towns, and a task toward a tovrel.
        set.tabutask.push_back(
            {"VigBoo", "100", "1", "1", "SPOT", "B-Zone", "DELIVER_ONE", "2", "Item25", "1", "Item26", "2", "Mandar", "3"});
        set.tabutask.push_back({"200", "1", "1", "TOVREL", "KILL", "0", "Mandar", "0"});
    }
    void TearDown() override {
        free_world_palettes();
        ektFreeUniverse();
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


// Every version's block as the fixture writer lays it out, read back: the words a version lacks take their
// stated values, the others come back as saved.
TEST_F(UniverseSave, EveryOlderVersionReadsWithItsBranches) {
    for (int version = 0; version <= 14; ++version) {
        SCOPED_TRACE("version " + std::to_string(version));
        prepare();
        fillUniverse();
        for (ektBunch* b = BunchList; b; b = ektNext(b))
            b->cycles[0].value2 = 9;
        // An order of an old type with the text its version holds, followed by an order that must stay intact.
        ektTovrel* r = rivalIn(0);
        r->orders[6] = {1, 3, 16, nullptr};
        r->orders[7] = {1, 4, EKT_TARGET_PASSAGE, ektNext(PassageList)};
        task(5)->progress = {7, 8};
        task(5)->state = 1;
        // A kind-3 item whose parameters old blocks hold the other way round.
        std::vector<uint8_t> block = fixtures::universeBlock({version});
        if (version <= 2) {
            // The item of type 18 lying in Oriel (parameters 5 and 6) is written 6 first.
            const uint8_t pattern[] = {18, 0, 0, 0, 6, 0, 0, 0, 5, 0, 0, 0};
            EXPECT_NE(std::search(block.begin(), block.end(), std::begin(pattern), std::end(pattern)), block.end());
        }
        const int savedDemand = EscaveList->shop->demandRow()[7];
        UniquePoponkaColour = 1;  // the colour before the load
        bool atEnd = false;
        const XLoadStatus s = load(block, &atEnd);
        ASSERT_TRUE(s.ok()) << s.message << " / " << s.subject;
        EXPECT_TRUE(atEnd);
        EXPECT_EQ(ektActIntVersion, version);
        EXPECT_EQ(CycleCheckRequest, version > 12 ? 1 : 0);
        EXPECT_EQ(UniquePoponkaColour, version > 10 ? 2 : 1);
        EXPECT_EQ(EscaveList->tasksDoneSnapshot, version > 11 ? 2 : 4);
        EXPECT_EQ(EscaveList->visitPassengers, version > 7 ? 7 : 0);
        EXPECT_EQ(EscaveList->passengerLock, version >= 9 ? 3 : 0);
        EXPECT_EQ(EscaveList->shop->flags[5], version >= 10 ? 0 : 1);
        EXPECT_EQ(EscaveList->shop->demandRow()[7], savedDemand);
        EXPECT_EQ(BunchList->cycles[0].value2, version <= 4 ? 4 : 9);
        ektItem* lying = WorldTable[0]->items;
        EXPECT_EQ(lying->param1, 5);
        EXPECT_EQ(lying->param2, 6);
        ektTovrel* back = rivalIn(0);
        EXPECT_EQ(back->orders[6].targetType, EKT_TARGET_EMPTY);
        EXPECT_EQ(back->orders[6].state, 0);
        EXPECT_EQ(back->orders[6].mode, 1);
        EXPECT_EQ(back->orders[6].target, nullptr);
        EXPECT_EQ(back->orders[7].target, static_cast<ektTarget*>(ektNext(PassageList)));
        // Tasks: one word for every task up to version 2, and for the tasks of world 2's main town (VigBoo,
        // from task 5) up to version 5.
        EXPECT_EQ(task(4)->progress, (version <= 2 ? std::vector<int>{3, 0} : std::vector<int>{3, 4}));
        EXPECT_EQ(task(5)->progress, (version <= 5 ? std::vector<int>{7, 0} : std::vector<int>{7, 8}));
        EXPECT_EQ(task(5)->state, 1);
        EXPECT_EQ(MechosTypeTable[4]->kills, 5);
        EXPECT_EQ(ItemTypeTable[30]->gained, 1);
        EXPECT_EQ(ektClock.hour, 7);
        free_world_palettes();
        ektFreeUniverse();
        reset();
    }
}

// Version 10 has no colour: a colour outside 0 to 3 left from before the load is drawn anew.
TEST_F(UniverseSave, AColourLeftOutsideItsRangeIsDrawnAnew) {
    prepare();
    const std::vector<uint8_t> block = fixtures::universeBlock({10});
    UniquePoponkaColour = 7;
    ASSERT_TRUE(load(block).ok());
    EXPECT_GE(UniquePoponkaColour, 0);
    EXPECT_LE(UniquePoponkaColour, 3);
}

TEST_F(UniverseSave, TheRatingsAreKeptWithinTheirRange) {
    prepare();
    GamerResult.words[2] = -5;
    GamerResult.words[3] = 2000;
    GamerResult.words[4] = 0;
    GamerResult.words[5] = 1000;
    ASSERT_TRUE(load(save()).ok());
    EXPECT_EQ(GamerResult.words[2], 200);
    EXPECT_EQ(GamerResult.words[3], 1000);
    EXPECT_EQ(GamerResult.words[4], 0);
    EXPECT_EQ(GamerResult.words[5], 1000);
}

TEST_F(UniverseSave, HuntersTurnOnTheGamerAndThievesWithoutLootBecomeBandits) {
    prepare();
    ektTovrel* hunter = rivalIn(0);
    hunter->kind = EKT_HUNTER;
    std::vector<ektTovrel*> others;
    for (ektTovrel* t : tovrels())
        if (t != Gamer && t != hunter)
            others.push_back(t);
    ASSERT_GE(others.size(), 2u);
    ektTovrel* thief = others[0];
    ektTovrel* robber = others[1];
    thief->kind = EKT_THIEF;
    robber->kind = EKT_THIEF;
    auto* loot = new ektItem;
    loot->type = 45;  // a treasure: item kind 7
    robber->addCargo(loot, 1);
    const int thiefId = thief->id, robberId = robber->id, hunterId = hunter->id;
    ASSERT_TRUE(load(save()).ok());
    for (ektTovrel* t : tovrels()) {
        if (t->id == hunterId) {
            EXPECT_EQ(t->kind, EKT_HUNTER);
            EXPECT_EQ(t->orders[0].targetType, EKT_TARGET_TOVREL);
            EXPECT_EQ(t->orders[0].target, static_cast<ektTarget*>(Gamer));
        }
        if (t->id == thiefId && t != Gamer) {
            EXPECT_EQ(t->kind, EKT_BANDIT);
        }
        if (t->id == robberId && t != Gamer) {
            EXPECT_EQ(t->kind, EKT_THIEF);
        }
    }
}

// Orders whose targets are gone from the universe are saved as empty orders and load as such.
TEST_F(UniverseSave, OrdersTowardTargetsThatAreGoneAreSavedEmpty) {
    prepare();
    ektDolly strayDolly;
    ektTovrel strayTovrel;
    ektTovrel* r = rivalIn(0);
    r->orders[0] = {3, 8, EKT_TARGET_DOLLY, &strayDolly};
    Gamer->orders[0] = {1, 9, EKT_TARGET_TOVREL, &strayTovrel};
    const int id = r->id;
    ASSERT_TRUE(load(save()).ok());
    for (ektTovrel* t : tovrels()) {
        if (t != Gamer && t->id != id)
            continue;
        const ektOrder& o = t->orders[0];
        EXPECT_EQ(o.state, 0);
        EXPECT_EQ(o.mode, 1);
        EXPECT_EQ(o.targetType, EKT_TARGET_EMPTY);
        EXPECT_EQ(o.target, nullptr);
    }
}

TEST_F(UniverseSave, ABlockWithoutGamerStops) {
    prepare();
    Gamer->kind = EKT_TRADER;
    const XLoadStatus s = load(save());
    EXPECT_STREQ(s.message, "uniTovrLoad : Gamer not FOUND");
}

// uniTovrLoad writes the fatal record of the first failure, once.
TEST_F(UniverseSave, TheLoadWritesTheFatalRecordOfItsFailure) {
    prepare();
    Gamer->kind = EKT_TRADER;
    const std::vector<uint8_t> block = save();
    const fixtures::ChildResult r = fixtures::runInChild(
        [&block] {
            XReader in(block);
            uniTovrLoad(in);
        },
        dir.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.log, "Abbort: uniTovrLoad : Gamer not FOUND code:1 val:-1\nSubj:");
}

TEST_F(UniverseSave, AnOrderTowardAMissingDollyStops) {
    prepare();
    rivalIn(0)->orders[2] = {3, 8, EKT_TARGET_DOLLY, DollyList};
    const XLoadStatus s = load(fixtures::universeBlock({.version = 14, .orderDollyIdOffset = 1000}));
    EXPECT_STREQ(s.message, "Wrong Value in Parameter File");
    EXPECT_EQ(s.subject, "Dolly");
}

// The Gamer in Xetra, whose only town is a spot: no main town gives cycle 0 and a live world.
TEST_F(UniverseSave, AGamerInAWorldWithoutEscavesLoadsWithCycleZero) {
    prepare();
    Gamer->world = WorldTable[3];
    Gamer->escave = nullptr;
    Gamer->spot = ektFindByName(SpotList, "Kelp Hollow");
    CurrentWorld = 3;
    const std::vector<uint8_t> block = save();
    CurrentCycle = 2;
    NoCycleLeft = 1;
    ArrivalNoCycleLeft = 1;
    ASSERT_TRUE(load(block).ok());
    EXPECT_EQ(Gamer->world, WorldTable[3]);
    EXPECT_EQ(Gamer->spot, static_cast<ektSpot*>(ektFindByName(SpotList, "Kelp Hollow")));
    EXPECT_EQ(CurrentWorld, 3);
    EXPECT_EQ(CurrentCycle, 0);
    EXPECT_EQ(NoCycleLeft, 0);
    EXPECT_EQ(ArrivalNoCycleLeft, 0);
    EXPECT_EQ(ektFindByName(SpotList, "Kelp Hollow")->shop, nullptr);
}

// The task section: its words, then two zero words for each missing task up to 100; none from 100 tasks on.
TEST_F(UniverseSave, OneHundredTasksOrMoreWriteNoFillers) {
    struct Case {
        int extra;          // tasks added to the seven of the test's files
        size_t taskBytes;   // bytes of the task section
    };
    // Seven tasks: states 7 x 4, progress words 1 + 1 + 0 + 1 + 2 + 2 + 0 = 7 x 4 (the TOVREL task is offered),
    // fillers 93 x 8. With 93 or 95 more one-pair tasks (100 and 102): 4 + 4 each more, no fillers.
    for (const Case c : {Case{0, 28 + 28 + 93 * 8}, Case{93, 56 + 93 * 8}, Case{95, 56 + 95 * 8}}) {
        SCOPED_TRACE(c.extra);
        set = fixtures::testUniverse();
        SetUp();
        for (int i = 0; i < c.extra; ++i)
            set.tabutask.push_back({"10", "1", "1", "BEEB", "KILL", "1", "Item08", "3", "Oriel", "0"});
        prepare();
        std::vector<size_t> sections;
        const std::vector<uint8_t> block = fixtures::universeBlock({.version = 14, .sections = &sections});
        EXPECT_EQ(save(), block);
        // Sections from CycleCheckRequest: the tasks start at index 8, CurrentWorld at 9.
        ASSERT_EQ(sections.size(), 15u);
        EXPECT_EQ(sections[9] - sections[8], c.taskBytes);
        bool atEnd = false;
        ASSERT_TRUE(load(block, &atEnd).ok());
        EXPECT_TRUE(atEnd);
        EXPECT_EQ(TaskCount, 7 + c.extra);
        free_world_palettes();
        ektFreeUniverse();
        reset();
    }
}

// A block cut anywhere fails with a status, never reading past its end; at a section's start the status names
// the section the cut falls into.
TEST_F(UniverseSave, ABlockCutAtEverySectionBoundaryFailsCleanly) {
    prepare();
    fillUniverse();
    std::vector<size_t> sections;
    const std::vector<uint8_t> block = fixtures::universeBlock({.version = 14, .sections = &sections});
    ASSERT_EQ(sections.back(), block.size());
    std::vector<size_t> cuts = {0, 2};
    for (size_t i = 0; i + 1 < sections.size(); ++i)
        for (size_t at : {sections[i], sections[i] + 1, sections[i] + 5})
            if (at < block.size())
                cuts.push_back(at);
    cuts.push_back(block.size() - 1);
    for (size_t at : cuts) {
        SCOPED_TRACE("cut at " + std::to_string(at));
        const std::vector<uint8_t> cut(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(at));
        const XLoadStatus s = load(cut);
        EXPECT_FALSE(s.ok());
        EXPECT_STREQ(s.message, ektSaveBlockFault);
    }
}

// Values that cannot be used stop the load with their subject instead of being used.
TEST_F(UniverseSave, ValuesOutsideTheTablesStopTheLoad) {
    struct Case {
        const char* what;
        void (*spoil)();
        const char* message;
        const char* subject;
    };
    const Case cases[] = {
        {"cargo item type", [] { rivalIn(0)->cargo = nullptr, rivalIn(0)->addCargo(new ektItem{}, 1), rivalIn(0)->cargo->type = 999; },
         ektSaveBlockFault, "Item Type"},
        {"car type", [] { Gamer->car->type = 24; }, ektSaveBlockFault, "Car Type"},
        {"current world", [] { CurrentWorld = 7; }, ektSaveBlockFault, "CurrentWorld"},
        {"arrival car type", [] { ArrivalCarType = 24; }, ektSaveBlockFault, "ArrivalCarType"},
        {"variant", [] { MechosTypeTable[23]->variant = 4; }, ektSaveBlockFault, "Type state"},
        {"dolly state", [] { DollyList->state = 5; }, ektSaveBlockFault, "Dollies"},
        {"world index", [] { WorldTable[5]->index = 10; }, "ektWorld::ektWorld : not have it world in list", nullptr},
        {"town position", [] { EscaveList->x = 2048; }, "Wrong Value in Parameter File", "pos_x"},
        {"hunter without a way to the Gamer", [] { rivalIn(0)->kind = EKT_HUNTER, rivalIn(0)->world = WorldTable[5]; },
         ektSaveBlockFault, "Tovrels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prepare();
        c.spoil();
        const XLoadStatus s = load(fixtures::universeBlock());
        EXPECT_STREQ(s.message, c.message);
        EXPECT_EQ(s.subject, c.subject ? c.subject : "");
        free_world_palettes();
        ektFreeUniverse();
        reset();
    }
    prepare();
    for (int version : {-1, 15}) {
        std::vector<uint8_t> block = save();
        block[0] = static_cast<uint8_t>(version);
        block[1] = block[2] = block[3] = static_cast<uint8_t>(version < 0 ? 0xff : 0);
        const XLoadStatus s = load(block);
        EXPECT_STREQ(s.message, ektSaveBlockFault);
        EXPECT_EQ(s.subject, "Version");
        EXPECT_EQ(s.value, version);
    }
}

// The sample tree's universe: its block of every version loads, and version 14 saves back the same.
TEST_F(UniverseSave, TheSampleUniverseLoadsFromEveryVersion) {
    fixtures::SampleTree tree{dir.path(), {}, {}};
    fixtures::writeSampleUniverseArea(tree);
    for (int version = 0; version <= 14; ++version) {
        SCOPED_TRACE("version " + std::to_string(version));
        gameRandomState = 83;
        uniTovrPrepare();
        sameTimers();
        const std::vector<uint8_t> block = fixtures::universeBlock({version});
        bool atEnd = false;
        const XLoadStatus s = load(block, &atEnd);
        ASSERT_TRUE(s.ok()) << s.message << " / " << s.subject;
        EXPECT_TRUE(atEnd);
        sameTimers();
        if (version == 14) {
            EXPECT_EQ(save(), block);
        }
        free_world_palettes();
        ektFreeUniverse();
        reset();
    }
}

// A text is its length byte and its bytes: an empty text is the one byte 0, a longer one is cut to 255 bytes,
// and a text past the block's end reads as empty and fails the reader.
TEST(UniverseSaveText, TextsCarryTheirLengthByte) {
    std::vector<uint8_t> out;
    ektSaveString(out, "");
    ektSaveString(out, "Podish");
    ektSaveString(out, std::string(300, 'x'));
    ASSERT_EQ(out.size(), 1u + 7u + 256u);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 6);
    EXPECT_EQ(out[8], 255);
    XReader in(out);
    EXPECT_EQ(ektLoadString(in), "");
    EXPECT_EQ(ektLoadString(in), "Podish");
    EXPECT_EQ(ektLoadString(in), std::string(255, 'x'));
    EXPECT_TRUE(in.atEnd());
    EXPECT_TRUE(in.ok());
    const std::vector<uint8_t> cut = {5, 'a', 'b'};
    XReader short_(cut);
    EXPECT_EQ(ektLoadString(short_), "");
    EXPECT_TRUE(short_.failed());
}

}  // namespace
