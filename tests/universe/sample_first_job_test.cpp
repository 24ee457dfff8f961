// The sample tree's first paid job, by the universe's own rules: a new driver buys salt in Podish, sells two crates
// in Lampasso (which asks for Podish's salt), finds Mother Quay's task letter in Lampasso's shop on the next visit,
// and, back with the third crate, has the task done and sells the letter for its reward; Lampasso then offers a
// passenger. The interface's part of a visit (moving records between the shop's and the Gamer's lists) is done here
// as the trade screen does it.
#include <gtest/gtest.h>

#include <string>

#include "core/core_state.h"
#include "core/current_world.h"
#include "core/world_open.h"
#include "fixtures/sample_areas.h"
#include "fixtures/tempdir.h"
#include "interface/interface_state.h"
#include "universe/ekt_actors.h"
#include "universe/ekt_items.h"
#include "universe/ekt_setup.h"
#include "universe/ekt_shop.h"
#include "universe/ekt_tabu_tasks.h"
#include "universe/ekt_town_visit.h"
#include "universe/interface_lists.h"
#include "universe/universe_state.h"
#include "universe/world_table.h"

namespace {

class SampleFirstJob : public testing::Test {
protected:
    fixtures::TempDir dir;
    fixtures::ScopedChdir cd{dir.path()};
    ektEscave* podish = nullptr;
    ektEscave* lampasso = nullptr;
    int salt = -1, letter = -1;

    void SetUp() override {
        fixtures::SampleTree tree{dir.path(), {}, {}};
        fixtures::writeSampleUniverseArea(tree);
        uniTovrPrepare();
        podish = ektFindByName(EscaveList, "Podish");
        lampasso = ektFindByName(EscaveList, "Lampasso");
        salt = ektItemTypeByName("Salt");
        letter = ektItemTypeByName("Letter");
        ASSERT_TRUE(podish && lampasso && Gamer && Gamer->escave == podish);
        ASSERT_EQ(salt, 26);
        ASSERT_EQ(letter, 30);
    }
    void TearDown() override {
        ektFreeActIntList(aciShopItems);
        ektFreeActIntList(aciShopCars);
        ektFreeActIntList(aciGamerItems);
        ektFreeActIntList(aciGamerCar);
        ektFreeUniverse();
        CurrentWorld = 0;
        world_is_open = 0;
    }
    // Up to n records of the item type moved from one list to the other (a purchase or a sale); how many moved.
    static int move(ektActInt*& from, ektActInt*& to, int type, int n) {
        int moved = 0;
        for (ektActInt* r = from; r && moved < n;) {
            ektActInt* next = ektNext(r);
            if (ektItemTypeByCode(r->code) == type) {
                ektUnlink(from, r);
                ektLink(to, r);
                ++moved;
            }
            r = next;
        }
        return moved;
    }
    // The first task letter of the town's own tasks in the list (a letter of no task may lie in a shop's first
    // stock).
    static ektActInt* letterOf(ektActInt* list, const ektTown* town) {
        for (ektActInt* r = list; r; r = ektNext(r)) {
            const int task = r->param2 & 0xFFFF;
            if (ektItemTypeByCode(r->code) == 30 && task >= town->firstTask && task < town->firstTask + town->taskCount)
                return r;
        }
        return nullptr;
    }
    static ektActInt* first(ektActInt* list, int type) {
        for (ektActInt* r = list; r; r = ektNext(r))
            if (ektItemTypeByCode(r->code) == type) return r;
        return nullptr;
    }
    static int count(ektActInt* list, int type) {
        int n = 0;
        for (ektActInt* r = list; r; r = ektNext(r))
            n += ektItemTypeByCode(r->code) == type;
        return n;
    }
    // Out of the town and, by the road (or the passage), into Lampasso.
    void driveIntoLampasso() {
        ektTownLeave();
        if (Gamer->world != lampasso->world) ektGamerVisitsWorld(lampasso->world);
        Gamer->world = lampasso->world;
        Gamer->escave = lampasso;
        Gamer->spot = nullptr;
        Gamer->status = EKT_STATUS_IN_TOWN;
        CurrentWorld = lampasso->world->index;
        ektTownArrive(1);
    }
};

}  // namespace

TEST_F(SampleFirstJob, TwoCratesOfPodishSaltSoldInLampassoBringQuaysLetterAndTheThirdCrateItsReward) {
    // A new game in Podish: its shop sells salt, and no task letter is offered anywhere yet.
    ektFirstEscaveEnter(0);
    ASSERT_GE(count(aciShopItems, salt), 3);
    EXPECT_EQ(letterOf(aciShopItems, podish), nullptr);
    const int64_t podishPrice = first(aciShopItems, salt)->price;
    EXPECT_EQ(move(aciShopItems, aciGamerItems, salt, 3), 3);

    // Lampasso asks for Podish's salt: it pays more for a crate than Podish asked, and offers no letter yet.
    driveIntoLampasso();
    EXPECT_EQ(letterOf(aciShopItems, lampasso), nullptr);
    ASSERT_EQ(count(aciGamerItems, salt), 3);
    EXPECT_GT(first(aciGamerItems, salt)->sellPrice, podishPrice);
    EXPECT_EQ(move(aciGamerItems, aciShopItems, salt, 2), 2);
    // Leaving books the two crates as deliveries of salt.
    driveIntoLampasso();
    EXPECT_EQ(GamerResult.words[27], 2);

    // The next visit: Quay's letter lies in the shop, a task of Lampasso's to bring one crate of salt.
    ektActInt* offered = letterOf(aciShopItems, lampasso);
    ASSERT_NE(offered, nullptr);
    const int task = offered->param2 & 0xFFFF;
    ASSERT_GE(task, lampasso->firstTask);
    ASSERT_LT(task, lampasso->firstTask + lampasso->taskCount);
    const ektTabuTaskType* t = TaskTable[task];
    EXPECT_EQ(t->targetType, EKT_TARGET_ITEM);
    EXPECT_EQ(t->work, EKT_WORK_DELIVER);
    ASSERT_EQ(t->items.size(), 1u);
    EXPECT_EQ(t->items[0], salt);
    EXPECT_EQ(t->amounts[0], 1);
    EXPECT_EQ(t->reward, 1500);
    ektUnlink(aciShopItems, offered);
    ektLink(aciGamerItems, offered);

    // Carried out of the town the task is active; back with the third crate it is done: the crate is taken, the
    // letter turns 'H' and fetches the reward here, and Lampasso counts a finished task.
    ektTownLeave();
    EXPECT_EQ(t->state, 1);
    const int luck = LUCK;
    Gamer->status = EKT_STATUS_IN_TOWN;
    ektTownArrive(1);
    EXPECT_EQ(t->state, 16);
    EXPECT_EQ(LUCK, luck + 5);
    EXPECT_EQ(lampasso->tasksDone, 1);
    EXPECT_EQ(count(aciGamerItems, salt), 0);
    ektActInt* done = letterOf(aciGamerItems, lampasso);
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->code, 'H');
    EXPECT_EQ(done->sellPrice, 1500);

    // With a finished task Lampasso offers a passenger (for a spot of Glorx) on the next visit.
    ektUnlink(aciGamerItems, done);
    ektLink(aciShopItems, done);
    driveIntoLampasso();
    EXPECT_EQ(lampasso->passengerLock, 1);
    int passengers = 0;
    for (ektActInt* r = aciShopItems; r; r = ektNext(r))
        passengers += ektItemTypeByCode(r->code) == 32 && (r->param2 & 0xFFFF) == lampasso->firstTask;
    EXPECT_EQ(passengers, 1);
}
