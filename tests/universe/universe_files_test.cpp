// The universe read from its ten parameter files: records, order, random draws, failures and release.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/child.h"
#include "fixtures/le_bytes.h"
#include "fixtures/prm_writer.h"
#include "fixtures/tempdir.h"
#include "fixtures/universe_prm_writer.h"
#include "core/game_random.h"
#include "lib/zurur/xstream.h"
#include "universe/universe_files.h"
#include "universe/universe_state.h"

using fixtures::testItemName;

namespace {

// A test directory holding a universe's files, made the working directory; the universe is freed after.
class UniverseFiles : public testing::Test {
protected:
    // Member order matters: cd is built from dir.path(), and members are destroyed in reverse
    // order, so cd goes away before the directory it was made from.
    fixtures::TempDir dir;
    fixtures::ScopedChdir cd{dir.path()};
    // A fresh copy for every test, as gtest builds a new fixture object per test. A test may edit
    // it freely without touching the next one.
    fixtures::UniversePrmSet set = fixtures::testUniverse();

    // The universe lives in global lists and tables, so anything an earlier test in the same
    // process left behind is dropped before this one starts.
    void SetUp() override {
        ektFreeUniverse();
    }
    // Runs even when an ASSERT ended the test early, so a half-checked universe does not stay in
    // the globals.
    void TearDown() override {
        ektFreeUniverse();
    }
    // Puts the set on disk as it is at the call. Edits to set made after this have no effect on
    // the files read.
    void write() { fixtures::writeUniverse(dir.path(), set); }
    // Runs one reader on one file, for tests that want the draws of a single step. The ASSERT
    // returns from this helper alone: the calling test goes on after a failure, so pointers from
    // the read may be null there.
    void readOk(const char* file, XLoadStatus (*reader)(PrmFile&)) {
        XLoadStatus s = ektReadFile(file, reader);
        ASSERT_TRUE(s.ok()) << file << ": " << s.message << " / " << s.subject;
    }
};

// Everything a new universe drew, to compare two runs.
std::vector<int> drawnState() {
    // The order is fixed: the demand rows of every escave, then per bunch its cycle, its timer and
    // six numbers for each dolly. Spot shops are not sampled. Dolly ids are included, so two runs
    // compare equal only if both start from the same DollyIdCounter.
    std::vector<int> v;
    for (ektEscave* e = EscaveList; e; e = ektNext(e))
        for (int t = 0; t < ItemTypeCount; ++t)
            v.push_back(e->shop->demandRow()[t]);
    for (ektBunch* b = BunchList; b; b = ektNext(b)) {
        v.push_back(b->currentCycle);
        v.push_back(b->timer);
        for (int i = 0; i < b->cycleCount; ++i)
            v.insert(v.end(), {b->cycles[i].dolly->id, b->cycles[i].dolly->world->index, b->cycles[i].dolly->x,
                               b->cycles[i].dolly->y, b->cycles[i].dolly->dx, b->cycles[i].dolly->dy});
    }
    return v;
}

}  // namespace

TEST_F(UniverseFiles, SampleUniverseReadsIntoItsRecords) {
    write();
    // The seed makes the run repeatable, but the checks on drawn values below are ranges or rules
    // that hold for other seeds too. Exact draws are pinned in separate tests.
    gameRandomState = 83;
    XLoadStatus s = ektReadNewUniverse();
    // ASSERT and not EXPECT: nearly everything below goes through global tables that are unset
    // after a failed read.
    ASSERT_TRUE(s.ok()) << s.message << " / " << s.subject;

    ASSERT_EQ(ItemTypeCount, 53);
    EXPECT_EQ(ItemTypeTable[30]->code, 'G');
    EXPECT_EQ(ItemTypeTable[30]->altCode, 'H');
    EXPECT_EQ(ItemTypeTable[45]->kind, 7);
    EXPECT_EQ(ItemTypeTable[7]->sizeClass, 3);
    EXPECT_EQ(ItemTypeTable[7]->param2, 107);
    EXPECT_EQ(ektItemTypeByName("Item17"), 17);
    ASSERT_EQ(MechosTypeCount, 24);
    // The three groups share one numbering and add up to the type count: 8 + 11 + 5 = 24.
    EXPECT_EQ(MechosGroupCount[0], 8);
    EXPECT_EQ(MechosGroupCount[1], 11);
    EXPECT_EQ(MechosGroupCount[2], 5);
    EXPECT_EQ(ektMechosTypeByName("Piercator"), 9);
    EXPECT_EQ(ektMechosTypeByName("OxidizeMonk"), 1);
    EXPECT_EQ(MechosTypeTable[5]->params[11], 61);
    EXPECT_EQ(MechosTypeTable[5]->capacity[0], 4);

    // Worlds by index, with their sizes.
    ASSERT_NE(WorldTable[1], nullptr);
    EXPECT_EQ(WorldTable[1]->name, "Glorx");
    // worlds.prm gives sizes as powers of two: 11 becomes 2048, so 4096 stands for 12 and the 512
    // of world 5 for 9.
    EXPECT_EQ(WorldTable[1]->width, 2048);
    EXPECT_EQ(WorldTable[1]->height, 4096);
    EXPECT_EQ(WorldTable[5]->width, 512);
    // The sample has worlds 0 to 5. The table's slots past the last world stay null, so code
    // walking it must test each slot.
    EXPECT_EQ(WorldTable[6], nullptr);

    // Towns, their treasure and goods links, and the worlds' arrays.
    ektEscave* podish = ektFindByName(EscaveList, "Podish");
    ASSERT_NE(podish, nullptr);
    EXPECT_EQ(podish->world, WorldTable[0]);
    EXPECT_EQ(podish->x, 100);
    EXPECT_EQ(podish->y, 200);
    ASSERT_NE(podish->treasure, nullptr);
    EXPECT_EQ(podish->treasure->type, 44);
    EXPECT_EQ(podish->treasure->param1, 0);
    EXPECT_EQ(podish->treasure->param2, 0);
    EXPECT_EQ(ektFindByName(EscaveList, "Lampasso")->treasure->param2, 1);
    // In the file the goods of a town are a run of entries closed by "none". The list keeps their
    // order, so Lampasso comes before Ogorod.
    EXPECT_EQ(podish->goodsCount, 2);
    ASSERT_NE(podish->goods, nullptr);
    EXPECT_EQ(podish->goods->type, 24);
    EXPECT_EQ(podish->goods->destination, "Lampasso");
    EXPECT_EQ(ektNext(podish->goods)->destination, "Ogorod");
    EXPECT_EQ(WorldTable[0]->escaveCount, 1);
    EXPECT_EQ(WorldTable[0]->escaves[0], podish);
    EXPECT_EQ(WorldTable[0]->spotCount, 1);
    EXPECT_STREQ(WorldTable[0]->spots[0]->GetName(), "B-Zone");
    // ASSERT, because passages[2] is read next and a shorter array would be overrun.
    ASSERT_EQ(WorldTable[1]->passageCount, 3);
    EXPECT_EQ(WorldTable[1]->passages[0]->name, "Glorx-Oriel");
    EXPECT_EQ(WorldTable[1]->passages[2]->name, "Glorx-Xetra");
    EXPECT_EQ(WorldTable[1]->passages[2]->to, WorldTable[3]);
    EXPECT_EQ(WorldTable[4]->passageCount, 1);
    EXPECT_EQ(WorldTable[5]->passageCount, 0);
    // A world without passages gets no array at all, so passageCount has to be looked at before
    // passages is used.
    EXPECT_EQ(WorldTable[5]->passages, nullptr);

    // Shops: every escave has one; a spot only where its world has an escave.
    ektSpot* bzone = ektFindByName(SpotList, "B-Zone");
    ASSERT_NE(bzone->shop, nullptr);
    // In a spot's shop flag 0 is set, while in the escave's shop below every flag is 0.
    EXPECT_EQ(bzone->shop->flags[0], 1);
    EXPECT_EQ(bzone->shop->flags[1], 0);
    EXPECT_EQ(ektFindByName(SpotList, "Kelp Hollow")->shop, nullptr);
    EXPECT_EQ(WorldTable[3]->spotCount, 1);
    for (int t = 0; t < 53; ++t)
        EXPECT_EQ(podish->shop->flags[t], 0);

    // Prices from price.prm.
    EXPECT_EQ(podish->shop->priceRow()[0], 100);
    EXPECT_EQ(podish->shop->sellRow()[0], 50);
    EXPECT_EQ(podish->shop->priceRow()[24], 200);
    EXPECT_EQ(podish->shop->sellRow()[24], 80);
    // Prices belong to a town's own section: item 1 has none under Podish and stays 0, while
    // B-Zone lists it at 30.
    EXPECT_EQ(podish->shop->priceRow()[1], 0);
    EXPECT_EQ(bzone->shop->priceRow()[1], 30);

    // Tasks: the first belongs to no town, then the town sections.
    ASSERT_EQ(TaskCount, 5);
    // A town owns a run of TaskTable given by firstTask and taskCount: Podish has 1 and 2,
    // Lampasso 3, Ogorod 4. The runs join without gaps, since tasks are numbered in file order
    // across the sections.
    EXPECT_EQ(podish->firstTask, 1);
    EXPECT_EQ(podish->taskCount, 2);
    ektEscave* lampasso = ektFindByName(EscaveList, "Lampasso");
    EXPECT_EQ(lampasso->firstTask, 3);
    EXPECT_EQ(lampasso->taskCount, 1);
    ektSpot* ogorod = ektFindByName(SpotList, "Ogorod");
    EXPECT_EQ(ogorod->firstTask, 4);
    EXPECT_EQ(ogorod->taskCount, 1);
    // A town without a section has a count of 0, and its firstTask is then not to be used.
    EXPECT_EQ(ektFindByName(EscaveList, "VigBoo")->taskCount, 0);
    EXPECT_EQ(TaskTable[0]->targetType, EKT_TARGET_BEEB);
    EXPECT_EQ(TaskTable[0]->reward, 500);
    EXPECT_EQ(TaskTable[0]->items[0], 8);
    EXPECT_EQ(TaskTable[0]->amounts[0], 3);
    // place is a pointer to the common base of escaves and spots, so the expected town is
    // converted to that base before the addresses are compared.
    EXPECT_EQ(TaskTable[1]->place, static_cast<ektTarget*>(lampasso));
    EXPECT_EQ(TaskTable[1]->work, EKT_WORK_DELIVER);
    EXPECT_EQ(TaskTable[1]->condition, 1);
    EXPECT_EQ(TaskTable[2]->targetType, EKT_TARGET_RACE);
    ASSERT_EQ(TaskTable[2]->progress.size(), 1u);
    EXPECT_EQ(TaskTable[2]->progress[0], 1);
    EXPECT_EQ(TaskTable[2]->carType, 9);
    EXPECT_EQ(TaskTable[3]->items[0], 5);
    EXPECT_EQ(TaskTable[3]->world, WorldTable[1]);
    EXPECT_EQ(TaskTable[4]->place, static_cast<ektTarget*>(bzone));
    EXPECT_EQ(TaskTable[4]->count, 2);
    EXPECT_EQ(TaskTable[4]->items[1], 26);
    EXPECT_EQ(TaskTable[4]->progress[1], 0);

    // Bunches: bios names in any case, periods in game seconds, games, dollies in the other worlds 0..3.
    ASSERT_EQ(ektListCount(BunchList), 3);
    // Bunches are appended in file order, so the first record, Podish's, is the head of the list.
    EXPECT_EQ(podish->bunch, BunchList);
    EXPECT_EQ(BunchList->bios, 0);
    EXPECT_EQ(lampasso->bunch->bios, 1);
    EXPECT_EQ(ektFindByName(EscaveList, "VigBoo")->bunch->bios, 2);
    ektBunch* pb = podish->bunch;
    ASSERT_EQ(pb->cycleCount, 3);
    EXPECT_STREQ(pb->cycles[0].name, "Spring");
    EXPECT_STREQ(pb->cycles[2].text, "cycle_p2.pal");
    EXPECT_EQ(pb->cycles[0].period, 600);
    EXPECT_EQ(pb->cycles[1].cirtQ, 3);
    EXPECT_EQ(pb->cycles[0].game, nullptr);
    ektCycleGame* race = pb->cycles[1].game;
    ASSERT_NE(race, nullptr);
    EXPECT_EQ(race->kind, 0);
    // The kind tells what the town pointer beside it refers to: 1 goes with an escave (Podish), 0
    // with a spot (B-Zone). A reader of startTown or destTown must check it before casting down
    // from listElem.
    EXPECT_EQ(race->startKind, 1);
    EXPECT_EQ(race->startTown, static_cast<listElem*>(podish));
    EXPECT_EQ(race->destKind, 0);
    EXPECT_EQ(race->destTown, static_cast<listElem*>(bzone));
    EXPECT_EQ(race->goods, 34);
    EXPECT_EQ(race->finishGoods, 37);
    EXPECT_EQ(race->endGoods, 36);
    EXPECT_EQ(race->value, 100);
    EXPECT_EQ(race->goodsLeft, 3);
    // A race has no score list. The harvest below has one of 200 entries, so scores needs a null
    // test where the kind is not known.
    EXPECT_EQ(race->scores, nullptr);
    ektCycleGame* harvest = pb->cycles[2].game;
    ASSERT_NE(harvest, nullptr);
    EXPECT_EQ(harvest->kind, 1);
    // -1 marks a start place or item that the game does not have. 0 could not serve, as it is a
    // valid kind and a valid item type.
    EXPECT_EQ(harvest->startKind, -1);
    EXPECT_EQ(harvest->finishGoods, -1);
    EXPECT_EQ(harvest->endGoods, -1);  // "none" names no item type
    EXPECT_EQ(harvest->goods, 35);
    EXPECT_EQ(harvest->supply, 2);
    ASSERT_NE(harvest->scores, nullptr);
    // A harvest that is the current cycle has started: its first score is drawn.
    for (int i = pb->currentCycle == 2 ? 1 : 0; i < 200; ++i)
        EXPECT_EQ(harvest->scores[i], 0);
    EXPECT_EQ(lampasso->bunch->cycles[1].game->goodsLeft, 6);  // supply 0
    EXPECT_EQ(lampasso->bunch->cycles[1].game->startKind, 0);

    EXPECT_EQ(ektListCount(DollyList), 9);
    // Three bunches of three cycles take ids 1 to 9, and the counter holds the next free id. The
    // expected 10 relies on the counter being 1 before the read.
    EXPECT_EQ(DollyIdCounter, 10);
    for (ektBunch* b = BunchList; b; b = ektNext(b)) {
        EXPECT_LT(b->currentCycle, 3);
        EXPECT_GE(b->timer, 200);
        EXPECT_LT(b->timer, 600);
        int worldsUsed = 0;
        for (int i = 0; i < 3; ++i) {
            ektDolly* d = b->cycles[i].dolly;
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->bios, b->bios);
            EXPECT_EQ(d->state, 0);
            EXPECT_EQ(d->type, 1);
            EXPECT_LE(d->world->index, 3);
            EXPECT_NE(d->world, b->escave->world);
            EXPECT_LT(d->x, d->world->width);
            EXPECT_LT(d->y, d->world->height);
            // A step of 0, 0 would leave the dolly standing still, so the reader draws the step
            // again in that case. One of the two may be 0.
            EXPECT_FALSE(d->dx == 0 && d->dy == 0);
            EXPECT_EQ(d->trailX[9], -1);
            // One bit per world index, gathered over the three cycles of the bunch.
            worldsUsed |= 1 << d->world->index;
        }
        // 15 is the bits of worlds 0 to 3, less the bunch's own. Three dollies have just three
        // worlds left, so each must be used once: a bunch in world 0 gives 14, in world 1 gives
        // 13, in world 2 gives 11.
        EXPECT_EQ(worldsUsed, 15 & ~(1 << b->escave->world->index));
    }
    EXPECT_EQ(TovrelCount, 12);
}

TEST_F(UniverseFiles, FreeLeavesNothingAndANewUniverseStartsTheSame) {
    write();
    gameRandomState = 4242;
    ASSERT_TRUE(ektReadNewUniverse().ok());
    std::vector<int> first = drawnState();
    // The state after the read also catches a draw whose result drawnState does not sample, such
    // as the demand of a spot's shop.
    uint32_t endState = gameRandomState;
    ektFreeUniverse();
    EXPECT_EQ(WorldList, nullptr);
    EXPECT_EQ(EscaveList, nullptr);
    EXPECT_EQ(SpotList, nullptr);
    EXPECT_EQ(PassageList, nullptr);
    EXPECT_EQ(BunchList, nullptr);
    EXPECT_EQ(TaskList, nullptr);
    EXPECT_EQ(TaskTable, nullptr);
    EXPECT_EQ(TaskCount, 0);
    EXPECT_EQ(ElementList, nullptr);
    EXPECT_EQ(DollyList, nullptr);
    EXPECT_EQ(ItemTypeTable, nullptr);
    EXPECT_EQ(ItemTypeCount, 0);
    EXPECT_EQ(MechosTypeTable, nullptr);
    EXPECT_EQ(MechosTypeCount, 0);
    // Covers all slots, also those the sample never filled, since WorldTable is a fixed table and
    // not freed like the lists.
    for (ektWorld* w : WorldTable)
        EXPECT_EQ(w, nullptr);

    // Set by hand because the ids are part of the compared state. Without this the second universe
    // would number its dollies onward from the first and the vectors would differ.
    DollyIdCounter = 1;
    gameRandomState = 4242;
    ASSERT_TRUE(ektReadNewUniverse().ok());
    EXPECT_EQ(drawnState(), first);
    EXPECT_EQ(gameRandomState, endState);
}

TEST_F(UniverseFiles, StepsRunBetweenTheFilesInTheirPlace) {
    write();
    std::vector<std::string> seen;
    // Callbacks run by the reader between two files. They note a word instead of asserting, so the
    // one comparison at the end checks that both ran, once each, in this order and with the right
    // state.
    ektNewUniverseSteps steps;
    steps.afterWorldArrays = [&] {
        // The arrays exist, the bunches do not yet.
        seen.push_back(WorldTable[0]->escaveCount == 1 && TaskCount == 5 && !BunchList ? "arrays" : "early");
    };
    steps.afterTovrelCount = [&] {
        // price.prm is read after this step, so the first price must still be 0 here. The same
        // price is 100 once the whole read is done.
        bool pricesLater = EscaveList->shop->priceRow()[0] == 0;
        seen.push_back(TovrelCount == 12 && BunchList && pricesLater ? "tovrels" : "wrong");
    };
    ASSERT_TRUE(ektReadNewUniverse(steps).ok());
    EXPECT_EQ(seen, (std::vector<std::string>{"arrays", "tovrels"}));
    EXPECT_EQ(EscaveList->shop->priceRow()[0], 100);
}

// Demand rows: per item type r1, r2 drawn in this order, (r2 & 1) | ((r1 % 3) << 16).
TEST_F(UniverseFiles, DemandRowsFollowThePinnedGenerator) {
    // One escave means one shop, so the draws counted below are those of a single demand row.
    set.escaves = {{"Podish", "Oriel", "100", "200", "none", "none"}};
    set.spots = {{"B-Zone", "Oriel", "700", "800", "none", "none"}};
    write();
    // Item types and worlds must be in place first: a shop row has one entry per item type, and an
    // escave names its world.
    readOk("item.prm", ektReadItemTypes);
    readOk("worlds.prm", ektReadWorlds);
    // Seeded right before the read under test, so that the expected numbers do not depend on what
    // the earlier readers do.
    gameRandomState = 12345;
    readOk("escaves.prm", ektReadEscaves);
    int32_t* demand = EscaveList->shop->demandRow();
    // 131073 is (2 << 16) | 1. In the same way 131072 is phase 2 with row 0, 65536 is phase 1 with
    // row 0, and 1 is phase 0 with row 1.
    EXPECT_EQ(demand[0], 131073);  // phase 2, row 1
    EXPECT_EQ(demand[1], 131072);
    EXPECT_EQ(demand[2], 65536);
    EXPECT_EQ(demand[52], 1);
    // Two draws for each of the 53 item types. A single extra draw anywhere in the reader changes
    // this state.
    EXPECT_EQ(gameRandomState, 685929561u);  // exactly 106 draws
    for (int t = 0; t < 53; ++t) {
        // Reading the escaves leaves both price rows at zero; their values come later from
        // price.prm.
        EXPECT_EQ(EscaveList->shop->priceRow()[t], 0);
        EXPECT_EQ(EscaveList->shop->sellRow()[t], 0);
    }
}

// A bunch of two cycles at an escave of world 1, from random state 328: current cycle r % 2; per cycle a
// world r % 4 drawn again while it is world 1 or taken, then x, y and the step (drawn again while 0, 0);
// last the timer 200 + r % 400.
TEST_F(UniverseFiles, BunchDrawsCycleDolliesAndTimerInOrder) {
    set.escaves = {{"Lampasso", "Glorx", "300", "400", "none", "none"}};
    set.spots.clear();
    // After the escave, the bios and the cycle count, each cycle takes six fields: name, cirtQ,
    // two more numbers, the palette file and the game. "none" as the game means that no game
    // fields follow.
    set.bunches = {{"Lampasso", "Eleepods", "2", "A", "1", "1", "0", "a.pal", "none", "B", "1", "1", "0", "b.pal",
                    "none"}};
    write();
    readOk("item.prm", ektReadItemTypes);
    readOk("worlds.prm", ektReadWorlds);
    readOk("escaves.prm", ektReadEscaves);
    gameRandomState = 328;
    readOk("bunches.prm", ektReadBunches);
    ektBunch* b = BunchList;
    ASSERT_NE(b, nullptr);
    // The first step from 328 gives 268435809, which is odd, so r % 2 picks cycle 1.
    EXPECT_EQ(b->currentCycle, 1);
    ektDolly* d0 = b->cycles[0].dolly;
    ektDolly* d1 = b->cycles[1].dolly;
    // Cycle 0 drew world 1 (its own) first, then world 0.
    EXPECT_EQ(d0->world->index, 0);
    EXPECT_EQ(d0->id, 1);
    EXPECT_EQ(d0->x, 328);
    EXPECT_EQ(d0->y, 353);
    EXPECT_EQ(d0->dx, -2);
    EXPECT_EQ(d0->dy, 2);
    // Cycle 1 drew world 0 (taken), world 1 (own), then world 3; its first step was 0, 0.
    EXPECT_EQ(d1->world->index, 3);
    EXPECT_EQ(d1->id, 2);
    EXPECT_EQ(d1->x, 1390);
    EXPECT_EQ(d1->y, 451);
    EXPECT_EQ(d1->dx, -1);
    EXPECT_EQ(d1->dy, -1);
    // The timer is the last draw, so it can be checked against the final state below: 274276449 %
    // 400 = 49, and 200 + 49 = 249.
    EXPECT_EQ(b->timer, 249);
    EXPECT_EQ(gameRandomState, 274276449u);
    // Both dollies are in the element list and the dolly list, in creation order.
    EXPECT_EQ(ElementList, static_cast<ektElement*>(d0));
    EXPECT_EQ(ElementList->next, static_cast<ektElement*>(d1));
    EXPECT_EQ(DollyList, d0);
    EXPECT_EQ(ektNext(d0), d1);
    // A refusal returns null and must add nothing to the lists, hence the count of 2 checked after
    // it.
    EXPECT_EQ(WorldTable[0]->newDolly(0), nullptr);  // world 0 already holds one of that bios
    EXPECT_EQ(ektListCount(DollyList), 2);
}

TEST_F(UniverseFiles, WorldArraysRefuseMoreTownsThanCounted) {
    write();
    ASSERT_TRUE(ektReadNewUniverse().ok());
    struct {
        int* count;
        // The expected subjects are the program's own texts, compared letter for letter, odd
        // spelling included.
        const char* subject;
    } cases[] = {{&WorldTable[0]->escaveCount, "escave graiter when MAX"},
                 {&WorldTable[0]->spotCount, "spot graiter when MAX"},
                 {&WorldTable[1]->passageCount, "passage graiter when MAX"}};
    for (auto& c : cases) {
        int saved = *c.count;
        *c.count = saved - 1;
        XLoadStatus s = ektBuildWorldArrays();
        EXPECT_STREQ(s.message, "Wrong Parameter File");
        EXPECT_EQ(s.subject, c.subject);
        *c.count = saved;
        // With the count put back the build works again. This shows that it can be repeated after
        // a failure and gives the next case whole arrays to start from.
        ASSERT_TRUE(ektBuildWorldArrays().ok());
    }
}

TEST_F(UniverseFiles, PricesSkipATownWithoutShopAndLeaveDemandAlone) {
    write();
    ASSERT_TRUE(ektReadNewUniverse().ok());
    ektShop* shop = EscaveList->shop;
    // A copy of the values, not the pointer, as the row itself would change along with any fault
    // being looked for.
    std::vector<int32_t> demand(shop->demandRow(), shop->demandRow() + 53);
    // Reads the prices a second time over a finished universe. The price rows lie beside the
    // demand row in the shop, and the drawn demand must come through unchanged.
    readOk("price.prm", ektReadPrices);
    EXPECT_EQ(std::vector<int32_t>(shop->demandRow(), shop->demandRow() + 53), demand);
    EXPECT_EQ(ektFindByName(SpotList, "Kelp Hollow")->shop, nullptr);
}

namespace {

using Set = fixtures::UniversePrmSet;
// One way to spoil the sample files and the exact log that must follow. change is a plain function
// pointer, so the lambdas in the table cannot capture anything.
struct FatalCase {
    const char* name;
    void (*change)(Set&);
    std::string log;
};

// Every failure of the files, as the fatal record its reader's caller writes.
const std::vector<FatalCase>& fatalCases() {
    // Builds a record that has a subject and ends with a newline. Records without a subject stop
    // right after "Subj:" with no newline, so those cases spell out their log by hand.
    auto rec = [](const std::string& message, const std::string& subject) {
        return "Abbort: " + message + " code:1 val:-1\nSubj:" + subject + "\n";
    };
    const std::string wrongValue = "Wrong Value in Parameter File";
    const std::string wrongFile = "Wrong Parameter File";
    // Built once at the first call and kept, so the returned reference stays valid for the whole
    // run.
    static const std::vector<FatalCase> cases = {
        {"item count below 53", [](Set& s) {
             // The last record goes together with the lowered count. Count and records agree, so
             // it is the minimum of 53 that fails and not a mismatch.
             s.item[0][0] = "52";
             s.item.pop_back();
         }, rec(wrongFile, "item.prm")},
        {"item record cut short", [](Set& s) { s.item.back().resize(5); }, rec(wrongFile, "item.prm")},
        {"item count beyond the records", [](Set& s) { s.item[0][0] = "54"; }, rec(wrongFile, "item.prm")},
        {"item size class 4", [](Set& s) { s.item[3][4] = "4"; }, rec(wrongFile, "item.prm")},
        {"eleventh world", [](Set& s) {
             // The sample has six worlds, so five more make eleven, one beyond the table's ten.
             for (int i = 0; i < 5; ++i)
                 s.worlds.push_back({"Extra" + std::to_string(i), "8", "8"});
         }, "Abbort: ektWorld::ektWorld : not have it world in list code:1 val:-1\nSubj:"},
        {"world size overflow", [](Set& s) { s.worlds[2][2] = "31"; }, rec(wrongValue, "World Name")},
        {"world record cut short", [](Set& s) { s.worlds.push_back({"Lonely", "8"}); }, rec(wrongFile, "worlds.prm")},
        {"escave world unknown", [](Set& s) { s.escaves[1][1] = "Nowhere"; }, rec(wrongValue, "World Name")},
        {"escave x at width", [](Set& s) { s.escaves[0][2] = "2048"; }, rec(wrongValue, "pos_x")},
        {"escave y negative", [](Set& s) { s.escaves[0][3] = "-1"; }, rec(wrongValue, "pos_y")},
        {"escave treasure unknown", [](Set& s) { s.escaves[0][4] = "Gold"; }, rec(wrongValue, "TREASURE Name")},
        {"escave goods unknown", [](Set& s) { s.escaves[0][5] = "Gold"; }, rec(wrongValue, "GOODS Name")},
        {"escave goods without end", [](Set& s) { s.escaves[2].pop_back(); }, rec(wrongFile, "escaves.prm")},
        {"spot y at height", [](Set& s) { s.spots[2][3] = "1024"; }, rec(wrongValue, "pos_y")},
        {"spot unmatched quote", [](Set& s) { s.spots.push_back({"\"Open"}); },
         rec("Wrong PRM format, second <\"> is absent", "spots.prm")},
        {"passage arrival unknown", [](Set& s) { s.passages[3][2] = "Nowhere"; }, rec(wrongValue, "World Name")},
        {"passage x outside departure", [](Set& s) { s.passages[6][3] = "1024"; }, rec(wrongValue, "pos_x")},
        {"passage cut short", [](Set& s) { s.passages[6].resize(4); }, rec(wrongFile, "passages.prm")},
        {"car groups below 24", [](Set& s) {
             // 8 + 11 + 4 makes 23 types, one short. The last record is removed too, so that the
             // file still matches its counts.
             s.car[0][2] = "4";
             s.car.pop_back();
         }, rec(wrongFile, "car.prm")},
        {"car group negative", [](Set& s) { s.car[0][0] = "-1"; }, rec(wrongFile, "car.prm")},
        {"car record cut short", [](Set& s) { s.car.back().resize(19); }, rec(wrongFile, "car.prm")},
        {"task target unknown", [](Set& s) { s.tabutask[0][3] = "MOON"; },
         "Abbort: ektTabuTask:: Bad Target code:1 val:-1\nSubj:"},
        {"task work unknown", [](Set& s) { s.tabutask[0][4] = "SLEEP"; },
         "Abbort: ektTabuTask:: Bad Work code:1 val:-1\nSubj:"},
        {"task world unknown", [](Set& s) { s.tabutask[0][8] = "Nowhere"; },
         "Abbort: ektTabuTaskType :: Bad World Name code:1 val:-1\nSubj:"},
        {"task escave unknown", [](Set& s) { s.tabutask[1][5] = "B-Zone"; },
         "Abbort: ektTabuTaskType :: Bad Escave Name code:1 val:-1\nSubj:"},
        {"task spot unknown", [](Set& s) { s.tabutask[4][5] = "Podish"; },
         "Abbort: ektTabuTaskType :: Bad Spot Name code:1 val:-1\nSubj:"},
        {"task cut short", [](Set& s) { s.tabutask.back().pop_back(); }, rec(wrongFile, "tabutask.prm")},
        {"task town at the end", [](Set& s) { s.tabutask.push_back({"VigBoo"}); }, rec(wrongFile, "tabutask.prm")},
        {"bunch escave unknown", [](Set& s) { s.bunches[0][0] = "Ogorod"; }, rec(wrongValue, "Town")},
        {"bunch bios unknown", [](Set& s) { s.bunches[1][1] = "Humans"; }, rec(wrongValue, "Bios Name")},
        {"bunch without cycles", [](Set& s) { s.bunches[0][2] = "0"; }, rec(wrongValue, "cycleN")},
        {"cycle cirtQ 0", [](Set& s) { s.bunches[0][4] = "0"; }, rec(wrongValue, "cirtQ")},
        {"cycle game unknown", [](Set& s) { s.bunches[0][8] = "CHESS"; }, rec(wrongValue, "Game Name")},
        {"race start town unknown", [](Set& s) { s.bunches[0][15] = "Nowhere"; }, rec(wrongValue, "Town")},
        {"race goods unknown", [](Set& s) { s.bunches[0][16] = "Gold"; }, rec(wrongValue, "GOODS Name")},
        {"race finish goods unknown", [](Set& s) { s.bunches[0][19] = "Gold"; }, rec(wrongValue, "GOODS Name")},
        {"harvest town unknown", [](Set& s) { s.bunches[0][30] = "Nowhere"; }, rec(wrongValue, "Town")},
        {"bunch cut short", [](Set& s) { s.bunches[2].resize(20); }, rec(wrongFile, "bunches.prm")},
        {"more dollies than worlds", [](Set& s) {
             // A fourth cycle with all its six fields, so the record itself reads well. The
             // bunch's own world is barred and its three dollies hold the rest of worlds 0 to 3,
             // which leaves no place for a fourth.
             s.bunches[2][2] = "4";
             s.bunches[2].insert(s.bunches[2].end(), {"Extra", "1", "1", "1", "x.pal", "none"});
         }, rec(wrongValue, "Dolly")},
        {"tovrel count 0", [](Set& s) { s.tovrels = {{"0"}}; }, rec(wrongValue, "tovrels")},
        {"tovrel count missing", [](Set& s) { s.tovrels.clear(); }, rec(wrongFile, "tovrels.prm")},
        {"price before a town", [](Set& s) { s.price.insert(s.price.begin(), {"Item03", "1", "1"}); },
         rec(wrongFile, "None Town Name")},
        {"price name unknown", [](Set& s) { s.price[1][0] = "Atlantis"; }, rec(wrongFile, "Bad ITEM or Town NAME")},
        {"price cut short", [](Set& s) { s.price.back().pop_back(); }, rec(wrongFile, "price.prm")},
    };
    return cases;
}

// Runs the cases of one quarter of the table (the quarters run in parallel under ctest).
void checkFatalCases(int quarter) {
    const auto& cases = fatalCases();
    // A quarter ends where the next one begins, so no case is lost or run twice when the size is
    // not a multiple of 4. With 44 cases the bounds are 0, 11, 22, 33 and 44; with 45 the last
    // quarter would run from 33 to 45.
    size_t from = cases.size() * quarter / 4, to = cases.size() * (quarter + 1) / 4;
    for (size_t i = from; i < to; ++i) {
        const FatalCase& c = cases[i];
        fixtures::TempDir dir;
        // Each case starts from an untouched sample in a new directory, so one change cannot leak
        // into the next case.
        Set s = fixtures::testUniverse();
        c.change(s);
        fixtures::writeUniverse(dir.path(), s);
        // A failed read ends the process, so it happens in a child. The parent keeps its own
        // globals and working directory.
        auto r = fixtures::runInChild([] { ektReadNewUniverseOrAbort(); }, dir.path());
        EXPECT_EQ(r.exitCode, 1) << c.name;
        // The whole log is compared, so a second record or any other output also fails the case.
        EXPECT_EQ(r.log, c.log) << c.name;
    }
}

}  // namespace

// The four calls together must pass 0 to 3. Leaving one out would drop its share of the cases
// without any failure.
TEST(UniverseFileFailures, FatalRecordsFirstQuarter) { checkFatalCases(0); }
TEST(UniverseFileFailures, FatalRecordsSecondQuarter) { checkFatalCases(1); }
TEST(UniverseFileFailures, FatalRecordsThirdQuarter) { checkFatalCases(2); }
TEST(UniverseFileFailures, FatalRecordsLastQuarter) { checkFatalCases(3); }

TEST(UniverseFileFailures, WrongFirstTokenOfEveryFile) {
    const char* files[] = {"item.prm", "worlds.prm", "escaves.prm", "spots.prm", "passages.prm", "car.prm",
                           "tabutask.prm", "bunches.prm", "tovrels.prm", "price.prm"};
    for (const char* f : files) {
        fixtures::TempDir dir;
        // All ten files are written anew in each round, so the one changed below is the sole bad
        // file.
        fixtures::writeUniverse(dir.path(), fixtures::testUniverse());
        std::string text = fixtures::readFile(dir.file(f));
        // The new token has 28 characters, the number cut from the front, so the rest of the file
        // follows unchanged. What fails is the token alone, and the subject must name the file it
        // was found in.
        fixtures::writeFile(dir.file(f), "uniTovr-ParametersFile_Ver_0" + text.substr(28));
        auto r = fixtures::runInChild([] { ektReadNewUniverseOrAbort(); }, dir.path());
        EXPECT_EQ(r.exitCode, 1) << f;
        EXPECT_EQ(r.log, "Abbort: Wrong Parameter File code:1 val:-1\nSubj:" + std::string(f) + "\n") << f;
    }
}

TEST_F(UniverseFiles, EdgeValuesAccepted) {
    set.worlds[0] = {"Oriel", "11", "11"};
    // The highest x a world of width 2048 takes. A value of 2048 is one of the fatal cases above.
    set.escaves[0][2] = "2047";  // x = width - 1
    // The row opens with the town whose section it starts. The 0 after KILL is the number of item
    // pairs, so the world's name follows at once.
    set.tabutask = {{"Podish", "1", "1", "1", "DOLLY", "KILL", "0", "Oriel", "0"}};
    write();
    ASSERT_TRUE(ektReadNewUniverse().ok());
    EXPECT_EQ(EscaveList->x, 2047);
    EXPECT_EQ(WorldTable[0]->width, 2048);
    EXPECT_EQ(WorldTable[0]->height, 2048);
    // A task without pairs still has its first progress word.
    ASSERT_EQ(TaskCount, 1);
    EXPECT_EQ(TaskTable[0]->progress.size(), 1u);
    EXPECT_EQ(EscaveList->taskCount, 1);
}

// A bunch read again for a loaded game: the record from the file, the run-time words from the save.
TEST_F(UniverseFiles, BunchReadAgainTakesTheSavedWords) {
    write();
    ASSERT_TRUE(ektReadNewUniverse().ok());
    // The saved dollies are those of the universe just made; only the bunches are read again.
    ektBunch* keep = BunchList;
    // With the list empty, the bunch read again becomes its head and is easy to find. The first
    // bunches stay reachable through keep until the end of the test.
    BunchList = nullptr;
    std::vector<uint8_t> block;
    auto word = [&](int v) { fixtures::putLE32(block, static_cast<uint32_t>(v)); };
    // Spring
    word(5), word(6), word(3);
    // Summer: counter, value2, the nine game words, dolly
    word(1), word(2), word(10), word(11), word(13), word(14), word(15), word(16), word(17), word(18), word(12), word(2);
    // Autumn: counter, value2, nine game words with count 203, 203 score bytes, dolly
    word(0), word(0), word(0), word(0), word(0), word(203), word(0), word(0), word(0), word(0), word(0);
    // More scores than the list can hold, numbered from 1. The reader must still pass over the
    // last three bytes, or the dolly id behind them would be read from the wrong place.
    for (int i = 0; i < 203; ++i)
        block.push_back(static_cast<uint8_t>(i + 1));
    word(1);
    // The saved timer of 999 has to be read to reach the status word, but it is not kept: the
    // check below finds a newly drawn one.
    word(2), word(999), word(1);  // current cycle, timer, status
    XReader in(block);
    PrmFile file;
    ASSERT_TRUE(ektOpenParameterFile(file, "bunches.prm").ok());
    gameRandomState = 328;
    XLoadStatus s = ektReadBunchAgain(in, file, 4);
    ASSERT_TRUE(s.ok()) << s.message << " / " << s.subject;
    ektBunch* b = BunchList;
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->escave, EscaveList);
    EXPECT_EQ(EscaveList->bunch, b);
    EXPECT_EQ(b->cycles[0].counter, 5);
    EXPECT_EQ(b->cycles[0].value2, 4);  // version 4: the second value becomes 4
    EXPECT_EQ(b->cycles[0].dolly->id, 3);
    ektCycleGame* race = b->cycles[1].game;
    EXPECT_EQ(race->goodsLeft, 10);
    EXPECT_EQ(race->entryValue, 11);
    EXPECT_EQ(race->finishers, 13);
    EXPECT_EQ(race->count, 14);
    EXPECT_EQ(race->registration, 15);
    EXPECT_EQ(race->wins, 16);
    EXPECT_EQ(race->plays, 17);
    EXPECT_EQ(race->missed, 18);
    EXPECT_EQ(race->startSignal, 12);
    EXPECT_EQ(b->cycles[1].dolly->id, 2);
    ektCycleGame* harvest = b->cycles[2].game;
    EXPECT_EQ(harvest->count, 200);  // the list holds 200 scores; the rest were skipped
    EXPECT_EQ(harvest->scores[0], 1);
    EXPECT_EQ(harvest->scores[199], 200);
    EXPECT_EQ(b->cycles[2].dolly->id, 1);
    EXPECT_EQ(b->currentCycle, 2);
    EXPECT_EQ(b->status, 1);
    EXPECT_EQ(b->timer, 409);  // drawn anew: one step from 328 gives 268435809, % 400 = 209
    // Exactly one step from 328: the current cycle and the dollies come from the save and draw
    // nothing.
    EXPECT_EQ(gameRandomState, 268435809u);

    // A dolly id that names no dolly.
    std::vector<uint8_t> bad;
    // Counter, value2 and a dolly id of 77, while the universe made nine dollies.
    fixtures::putLE32(bad, 0), fixtures::putLE32(bad, 0), fixtures::putLE32(bad, 77);
    XReader in2(bad);
    // The same open file goes on where the first call stopped, so this call reads the next bunch
    // record.
    XLoadStatus s2 = ektReadBunchAgain(in2, file, 14);
    EXPECT_STREQ(s2.message, "Wrong Value in Parameter File");
    EXPECT_EQ(s2.subject, "Dolly");

    while (BunchList) {
        // The next pointer is fetched before the bunch holding it is freed.
        ektBunch* n = ektNext(BunchList);
        ektFreeBunch(BunchList);
        BunchList = n;
    }
    // Puts the first bunches back so that TearDown frees them with the rest of the universe.
    BunchList = keep;
}
