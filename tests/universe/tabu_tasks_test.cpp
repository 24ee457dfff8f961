// Tabu tasks: the events by target type, the mask test, expiry of letters, deliveries, the rival tasks, LUCK at
// both ends and activation without a free rival.
#include <gtest/gtest.h>

#include "universe/ekt_tabu_tasks.h"
#include "visit_fixture.h"

namespace {

class TabuTasks : public VisitUniverse {
protected:
    // Task i made active with the target type, work and one entry of the item and amount.
    static ektTabuTaskType& active(int i, int targetType, int work, int item, int amount) {
        ektTabuTaskType& t = *TaskTable[i];
        t.targetType = targetType;
        t.work = work;
        t.count = 1;
        t.items = {item};
        t.amounts = {amount};
        t.progress = {0};
        t.state = EKT_TASK_ACTIVE;
        return t;
    }
};

TEST_F(TabuTasks, EventsByTargetType) {
    struct Case {
        int targetType, work;
        ektTaskEvent code;
        int a, state;
    } cases[] = {
        {EKT_TARGET_ESCAVE, EKT_WORK_GO_WITHOUT_GRIB, EKT_TASK_EVENT_GRIB_HIT, 1, EKT_TASK_STATE_FAILED},
        {EKT_TARGET_SPOT, EKT_WORK_GO_WITHOUT_DAMAGE, EKT_TASK_EVENT_DAMAGE, 1, EKT_TASK_STATE_FAILED},
        {EKT_TARGET_ESCAVE, EKT_WORK_GO_FLY, EKT_TASK_EVENT_FLY, 0, EKT_TASK_STATE_DONE},
        {EKT_TARGET_ESCAVE, EKT_WORK_GO_FLY, EKT_TASK_EVENT_DAMAGE, 1, EKT_TASK_ACTIVE},
        {EKT_TARGET_PASSAGE, EKT_WORK_KILL, EKT_TASK_EVENT_WORLD9_PASSAGE, 0, EKT_TASK_STATE_DONE},
        {EKT_TARGET_GRIB, EKT_WORK_KILL, EKT_TASK_EVENT_GRIB_HIT, 1, EKT_TASK_STATE_DONE},
        {EKT_TARGET_GRIB, EKT_WORK_KILL, EKT_TASK_EVENT_HIVE_DESTROYED, 1, EKT_TASK_ACTIVE},
        {EKT_TARGET_HIVE, EKT_WORK_KILL, EKT_TASK_EVENT_HIVE_DESTROYED, 1, EKT_TASK_STATE_DONE},
        {EKT_TARGET_CRYPT, EKT_WORK_KILL, EKT_TASK_EVENT_CRYPT, 1, EKT_TASK_STATE_DONE},
        {EKT_TARGET_WHIRLPOOL, EKT_WORK_KILL, EKT_TASK_EVENT_WHIRLPOOL, 1, EKT_TASK_STATE_DONE},
        {EKT_TARGET_SWAMP, EKT_WORK_KILL, EKT_TASK_EVENT_SWAMP, 1, EKT_TASK_STATE_DONE},
        {EKT_TARGET_SHEILD, EKT_WORK_KILL, EKT_TASK_EVENT_ENERGY_RESTORED, 1, EKT_TASK_STATE_DONE},
        {EKT_TARGET_BEEB, EKT_WORK_KILL_BEEB, EKT_TASK_EVENT_BEEB_CRUSHED, 1, EKT_TASK_STATE_DONE},
        {EKT_TARGET_BEEB, EKT_WORK_KILL_GOLD_BEEB, EKT_TASK_EVENT_BEEB_CRUSHED, 1, EKT_TASK_ACTIVE},
        {EKT_TARGET_BEEB, EKT_WORK_KILL_GOLD_BEEB, EKT_TASK_EVENT_GOLDEN_BEEB_CRUSHED, 1, EKT_TASK_STATE_DONE},
        // the amount is the dolly's bios
        {EKT_TARGET_DOLLY, EKT_WORK_KILL, EKT_TASK_EVENT_DOLLY_FREED, 1, EKT_TASK_STATE_DONE},
        {EKT_TARGET_DOLLY, EKT_WORK_KILL, EKT_TASK_EVENT_DOLLY_FREED, 2, EKT_TASK_ACTIVE},
        {EKT_TARGET_NONE, EKT_WORK_KILL, EKT_TASK_EVENT_GRIB_HIT, 1, EKT_TASK_ACTIVE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.targetType << " " << c.work << " " << c.code);
        ektTabuTaskType& t = active(0, c.targetType, c.work, 0, 1);
        ektCheckTabuTasks(c.code, c.a, 0, 0);
        EXPECT_EQ(t.state, c.state);
    }
}

TEST_F(TabuTasks, AccumulatesToTheAmount) {
    ektTabuTaskType& t = active(0, EKT_TARGET_BEEB, EKT_WORK_KILL_BEEB, 0, 3);
    ektCheckTabuTasks(EKT_TASK_EVENT_BEEB_CRUSHED, 1, 0, 0);
    ektCheckTabuTasks(EKT_TASK_EVENT_GOLDEN_BEEB_CRUSHED, 1, 0, 0);
    EXPECT_EQ(t.state, EKT_TASK_ACTIVE);
    EXPECT_EQ(t.progress[0], 2);
    ektCheckTabuTasks(EKT_TASK_EVENT_BEEB_CRUSHED, 1, 0, 0);
    EXPECT_EQ(t.state, EKT_TASK_STATE_DONE);
    EXPECT_EQ(t.progress[0], 0);  // done clears the progress
    EXPECT_EQ(escave("Podish")->tasksDone, 0);  // task 0 belongs to no town
}

TEST_F(TabuTasks, MaskTestOfAShot) {
    struct Case {
        int mask, hit;
        bool done;
    } cases[] = {
        {0x3, 0x7, true},      // every low bit of the task is in the hit
        {0x3, 0x1, false},     // one low bit missing
        {0x30, 0x10, true},    // one of the middle bits is enough
        {0x30, 0x40, false},   // none of them
        {0x300, 0x200, true},  // one of the high bits
        {0x300, 0x400, false},
        {0x131, 0x111, true},  // all three nibbles met
        {0x131, 0x011, false}, // the high nibble missing
        {0x0, 0x0, true},      // no condition at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.mask << " " << c.hit);
        ektTabuTaskType& t = active(3, EKT_TARGET_TOVRELS, EKT_WORK_SHOT_ANY, c.mask, 1);
        ektCheckTabuTasks(EKT_TASK_EVENT_VEHICLE_HIT, c.hit, 0, 0);
        EXPECT_EQ(t.state, c.done ? EKT_TASK_STATE_DONE : EKT_TASK_ACTIVE);
    }
}

TEST_F(TabuTasks, AnExpiredLetterCostsLuckOnceAndTheTaskStaysFailed) {
    // Task 1: deliver two Item24 to Lampasso, luck 5; its letter may see two cycle changes.
    ektTabuTaskType& t = *TaskTable[1];
    ASSERT_EQ(t.timeLimit, 2);
    ASSERT_EQ(t.luck, 5);
    gamerIn(escave("Podish"), true);
    EXPECT_EQ(ektActivateTask(1), 1);
    EXPECT_EQ(t.state, EKT_TASK_ACTIVE);
    LUCK = 15;
    int letter = 1;
    EXPECT_EQ(ektTaskLetterAge(1, 2, letter), 0);  // the limit itself is allowed
    EXPECT_EQ(letter, 1);
    EXPECT_EQ(ektTaskLetterAge(1, 3, letter), 1);
    EXPECT_EQ(letter, 1 | 0x40000);
    EXPECT_EQ(LUCK, 10);
    EXPECT_EQ(t.state, EKT_TASK_STATE_FAILED);
    EXPECT_EQ(ektTaskLetterAge(1, 4, letter), 0);
    EXPECT_EQ(LUCK, 10);
    // The goods reach Lampasso afterwards: nothing is taken and the task stays failed.
    carry(24, 0, 0);
    carry(24, 0, 0);
    const ektEscave* lampasso = escave("Lampasso");
    ektDeliverTaskItems(Gamer->cargo, lampasso);
    EXPECT_EQ(cargoCount(24), 2);
    EXPECT_EQ(t.state, EKT_TASK_STATE_FAILED);
    EXPECT_EQ(LUCK, 10);
}

TEST_F(TabuTasks, DeliveryTakesWhatIsNeededAndCompletes) {
    ektTabuTaskType& t = *TaskTable[1];
    gamerIn(escave("Lampasso"), true);
    t.state = EKT_TASK_ACTIVE;
    t.progress = {0};
    for (int i = 0; i < 3; ++i) carry(24, 0, 0);
    const ektEscave* lampasso = escave("Lampasso");
    ektDeliverTaskItems(Gamer->cargo, lampasso);
    EXPECT_EQ(cargoCount(24), 1);  // two of three taken
    EXPECT_EQ(t.state, EKT_TASK_STATE_DONE);
    EXPECT_EQ(lampasso->tasksDone, 0);
    EXPECT_EQ(escave("Podish")->tasksDone, 1);  // the task's own town counts it
}

TEST_F(TabuTasks, DeliverOneDonePartlyStartsAgainFromZero) {
    // Task 4: to B-Zone one Item25 and two Item26 in one visit.
    ektTabuTaskType& t = *TaskTable[4];
    ASSERT_EQ(t.work, EKT_WORK_DELIVER_ONE);
    gamerIn(spot("B-Zone"), false);
    t.state = EKT_TASK_ACTIVE;
    t.progress.assign(2, 0);
    const ektSpot* bzone = spot("B-Zone");
    carry(25, 0, 0);
    carry(26, 0, 0);
    ektDeliverTaskItems(Gamer->cargo, bzone);
    EXPECT_EQ(t.state, EKT_TASK_ACTIVE);
    EXPECT_EQ(Gamer->cargo, nullptr);  // what was needed was handed in
    EXPECT_EQ(t.progress, (std::vector<int>{0, 0}));
    // The next visit brings the two Item26 only: still not done, from zero again.
    carry(26, 0, 0);
    carry(26, 0, 0);
    ektDeliverTaskItems(Gamer->cargo, bzone);
    EXPECT_EQ(t.state, EKT_TASK_ACTIVE);
    EXPECT_EQ(t.progress, (std::vector<int>{0, 0}));
    // All three at once.
    carry(25, 0, 0);
    carry(26, 0, 0);
    carry(26, 0, 0);
    ektDeliverTaskItems(Gamer->cargo, bzone);
    EXPECT_EQ(t.state, EKT_TASK_STATE_DONE);
    EXPECT_EQ(spot("Ogorod")->tasksDone, 1);
}

TEST_F(TabuTasks, ATaskAimedAtATownWithoutTasksIsDoneInThatTownOnly) {
    // Task 4: to B-Zone one Item25 and two Item26; VigBoo and Kelp Hollow have no tasks either.
    struct Case {
        const char* name;
        bool isEscave;
        int state;
    } cases[] = {
        {"VigBoo", true, EKT_TASK_ACTIVE},
        {"Kelp Hollow", false, EKT_TASK_ACTIVE},
        {"B-Zone", false, EKT_TASK_STATE_DONE},
    };
    ektTabuTaskType& t = *TaskTable[4];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ektTown* town = c.isEscave ? static_cast<ektTown*>(escave(c.name)) : spot(c.name);
        gamerIn(town, c.isEscave);
        t.state = EKT_TASK_ACTIVE;
        t.progress.assign(2, 0);
        carry(25, 0, 0);
        carry(26, 0, 0);
        carry(26, 0, 0);
        ektDeliverTaskItems(Gamer->cargo, town);
        EXPECT_EQ(t.state, c.state);
        EXPECT_EQ(cargoCount(25) + cargoCount(26), c.state == EKT_TASK_ACTIVE ? 3 : 0);
        ektFreeItemList(Gamer->cargo);
    }
}

TEST_F(TabuTasks, DefenseIsDoneOnAnyDestructionAndFailedOnArrival) {
    struct Case {
        int how, state;
    } cases[] = {{1, EKT_TASK_STATE_DONE}, {2, EKT_TASK_STATE_DONE}, {0, EKT_TASK_STATE_FAILED}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ektTovrel rival;
        rival.kind = EKT_TASK_RIVAL;
        ektTovrel other;
        ektTabuTaskType& t = active(3, EKT_TARGET_TOVREL, EKT_WORK_DEFENSE, 0, 1);
        t.place = &rival;
        ektCheckTovrelTasks(&other, c.how);  // another rival changes nothing
        EXPECT_EQ(t.state, EKT_TASK_ACTIVE);
        ektCheckTovrelTasks(&rival, c.how);
        EXPECT_EQ(t.state, c.state);
        EXPECT_EQ(rival.kind, EKT_TRADER);
        t.place = nullptr;
    }
}

TEST_F(TabuTasks, KillTaskOnARivalKindCountsThePlayersKillsOfThatColour) {
    ektTabuTaskType& t = active(3, EKT_TARGET_TOVRELS, EKT_WORK_KILL, 0x20, 2);  // rivals of car colour 1
    ektTovrel rival;
    rival.car = new ektMechos;
    rival.car->colour = 1;
    ektCheckTovrelTasks(&rival, 1);  // not by the player
    EXPECT_EQ(t.progress[0], 0);
    rival.car->colour = 2;
    ektCheckTovrelTasks(&rival, 2);  // the other colour
    EXPECT_EQ(t.progress[0], 0);
    rival.car->colour = 1;
    ektCheckTovrelTasks(&rival, 2);
    EXPECT_EQ(t.progress[0], 1);
    ektCheckTovrelTasks(&rival, 2);
    EXPECT_EQ(t.state, EKT_TASK_STATE_DONE);
    delete rival.car;
}

TEST_F(TabuTasks, LuckStaysWithinItsRangeThroughOutcomes) {
    struct Case {
        int luck, outcome, after, code;
    } cases[] = {{98, EKT_TASK_DONE, 100, 'H'}, {3, EKT_TASK_FAILED, 0, 'G'}, {50, EKT_TASK_DONE, 55, 'H'}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.luck);
        ektFreeActIntList(aciGamerItems);
        LUCK = c.luck;
        ASSERT_EQ(TaskTable[1]->luck, 5);
        ektActInt* letter = goodsRecord('G', 0, 1);
        goodsRecord('G', 0, 2);  // another task's letter stays as it is
        ektTaskOutcome(1, c.outcome);
        EXPECT_EQ(LUCK, c.after);
        EXPECT_EQ(letter->code, c.code);
        EXPECT_EQ(letter->param2, 1 | (c.outcome << 16));
        EXPECT_EQ(ektNext(letter)->param2, 2);
        // The letter carries its outcome now: a second report changes LUCK no more.
        ektTaskOutcome(1, c.outcome);
        EXPECT_EQ(LUCK, c.after);
    }
}

TEST_F(TabuTasks, RivalTaskWithoutAFreeRivalStaysOffered) {
    ektTabuTaskType& t = *TaskTable[3];
    t.targetType = EKT_TARGET_TOVREL;
    t.work = EKT_WORK_KILL;
    t.state = EKT_TASK_OFFERED;
    gamerIn(escave("Lampasso"), true);
    ASSERT_EQ(ektFreeTovrel(), nullptr);  // no rival rests in a town of this universe
    EXPECT_EQ(ektActivateTask(3), 0);
    EXPECT_EQ(t.state, EKT_TASK_OFFERED);
    // A done task is not started again by its letter.
    t.state = EKT_TASK_STATE_DONE;
    EXPECT_EQ(ektActivateTask(3), 0);
    EXPECT_EQ(t.state, EKT_TASK_STATE_DONE);
}

TEST_F(TabuTasks, FailedTasksAreOfferedAgainAfterTheirReset) {
    TaskTable[0]->state = EKT_TASK_STATE_FAILED;
    TaskTable[1]->state = EKT_TASK_STATE_DONE;
    ektResetFailedTasks();
    EXPECT_EQ(TaskTable[0]->state, EKT_TASK_OFFERED);
    EXPECT_EQ(TaskTable[1]->state, EKT_TASK_STATE_DONE);
}

TEST_F(TabuTasks, LetterReturnedToATown) {
    // A grib-free trip to a town: the letter given back fails the task with its LUCK.
    ektTabuTaskType& t = active(1, EKT_TARGET_ESCAVE, EKT_WORK_GO_WITHOUT_GRIB, 0, 1);
    LUCK = 15;
    int letter = 1;
    ektTaskLetterReturn(1, letter);
    EXPECT_EQ(letter, 1 | 0x40000);
    EXPECT_EQ(LUCK, 10);
    EXPECT_EQ(t.state, EKT_TASK_STATE_FAILED);
    // An item delivery given back: failed without a mark or LUCK.
    ektTabuTaskType& d = active(0, EKT_TARGET_ITEM, EKT_WORK_DELIVER, 24, 1);
    letter = 0;
    ektTaskLetterReturn(0, letter);
    EXPECT_EQ(letter, 0);
    EXPECT_EQ(LUCK, 10);
    EXPECT_EQ(d.state, EKT_TASK_STATE_FAILED);
}

TEST_F(TabuTasks, TaskTownsAndTheLetterRecord) {
    int first = -1;
    EXPECT_STREQ(ektFindTaskTown(2, first), "Podish");
    EXPECT_EQ(first, 1);
    EXPECT_STREQ(ektFindTaskTown(4, first), "Ogorod");
    EXPECT_EQ(first, 4);
    EXPECT_EQ(ektFindTaskTown(0, first), nullptr);  // before the first town
    EXPECT_EQ(ektTaskEscave(3), escave("Lampasso"));
    EXPECT_EQ(ektTaskSpot(3), nullptr);
    EXPECT_EQ(ektTaskSpot(4), spot("Ogorod"));
    gamerIn(escave("Podish"), true);
    ektActInt r;
    r.fill(2);  // the second task of Podish
    EXPECT_EQ(r.param2, 2);
    EXPECT_EQ(r.param1, 0 << 16);
    EXPECT_EQ(r.price, 1);
    EXPECT_EQ(r.sellPrice, 1);
}

}  // namespace

namespace {

// The interface's delivery of a task: its outcome "done" (the letter, LUCK) and one more task of its town.
TEST_F(TabuTasks, ADeliveredTaskIsDoneAndCountedAtItsTown) {
    ektFreeActIntList(aciGamerItems);
    LUCK = 50;
    ektActInt* letter = goodsRecord('G', 0, 1);
    const int before = escave("Podish")->tasksDone;
    ektDeliverTask(1);
    EXPECT_EQ(LUCK, 55);
    EXPECT_EQ(letter->code, 'H');
    EXPECT_EQ(letter->param2, 1 | (EKT_TASK_DONE << 16));
    EXPECT_EQ(escave("Podish")->tasksDone, before + 1);
    // A number that is no task changes nothing.
    for (int task : {-1, TaskCount}) ektDeliverTask(task);
    EXPECT_EQ(LUCK, 55);
    EXPECT_EQ(escave("Podish")->tasksDone, before + 1);
}

}  // namespace
