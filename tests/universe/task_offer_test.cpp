// The offer test of a task: its conditions 3 and 4, which need a live cycle from 3 to 9 of a main bunch of worlds
// 0 to 2, the dialogue's counter b and the ZYK total, by the Gamer's world.
#include <gtest/gtest.h>

#include "universe/diagen_model.h"
#include "universe/ekt_bunch.h"
#include "universe/ekt_dolly.h"
#include "universe/ekt_tabu_tasks.h"
#include "universe/ekt_travel_util.h"
#include "visit_fixture.h"

namespace {

// Task 0 (of world Oriel, visited) with the condition, the dialogue's counter b and the ZYK total.
int offered(int condition, int counterB, int zyk) {
    ektTabuTaskType& t = *TaskTable[0];
    t.condition = condition;
    t.world->visits = 1;
    bStatus = counterB;
    GamerResult.words[1] = zyk;
    return ektTaskAvailable(0);
}

// The test universe, whose bunches hold three cycles (a bunch's dollies go to the worlds 0 to 3 other than its own,
// one of its bios each, so a bunch of worlds 0 to 2 that the loader makes has three at most), with VigBoo's bunch
// grown by two cycles (3 and 4) whose dollies are live or gone.
class TaskOffer : public VisitUniverse {
protected:
    ektDolly late[2];

    // The dialogue's counters have no reset of their own outside a new dialogue dispatcher.
    void TearDown() override {
        bStatus = 0;
        VisitUniverse::TearDown();
    }

    void growVigBoo(int dollyState) {
        ektBunch* b = ektMainBunch(2);
        ASSERT_NE(b, nullptr);
        ASSERT_EQ(b->cycleCount, 3);
        auto* grown = new ektCycle[5];
        for (int i = 0; i < 3; ++i)
            grown[i] = b->cycles[i];
        for (int i = 0; i < 2; ++i) {
            late[i].state = dollyState;
            grown[3 + i].dolly = &late[i];
        }
        delete[] b->cycles;  // its texts and games now belong to the grown array
        b->cycles = grown;
        b->cycleCount = 5;
    }
    void gamerInWorld(int w) { gamerIn(WorldTable[w]->mainTown(), true); }
};

struct Case {
    int condition, world, counterB, zyk, want;
};

}  // namespace

// With VigBoo's cycles 3 and 4: condition 3 is offered in world 0 (a late cycle exists), in world 1 with the
// counter above 1, in world 2 with a late cycle and a ZYK total; condition 4 only in world 1, with the counter
// above 1 and a late cycle.
TEST_F(TaskOffer, ConditionsThreeAndFourWithACycleFromThreeToNine) {
    growVigBoo(0);
    const Case cases[] = {
        {3, 0, 0, 0, 1}, {3, 1, 2, 0, 1}, {3, 1, 1, 0, 0}, {3, 2, 0, 4, 1}, {3, 2, 0, 0, 0},
        {4, 0, 5, 4, 0}, {4, 2, 5, 4, 0}, {4, 1, 2, 0, 1}, {4, 1, 1, 0, 0},
        {0, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        gamerInWorld(c.world);
        EXPECT_EQ(offered(c.condition, c.counterB, c.zyk), c.want)
            << "condition " << c.condition << " world " << c.world << " b " << c.counterB << " zyk " << c.zyk;
    }
    // A task of an unvisited world is not offered.
    gamerInWorld(1);
    TaskTable[0]->condition = 4;
    TaskTable[0]->world->visits = 0;
    bStatus = 2;
    EXPECT_EQ(ektTaskAvailable(0), 0);
}

// Three cycles a bunch, or the late cycles gone (their dollies in state 2: the cycle no longer exists): condition
// 3 is refused in worlds 0 and 2, condition 4 in world 1; the counter alone still serves condition 3 in world 1.
TEST_F(TaskOffer, WithoutALiveCycleFromThreeToNine) {
    const Case cases[] = {{3, 0, 0, 0, 0}, {3, 2, 0, 4, 0}, {4, 1, 2, 0, 0}, {3, 1, 2, 0, 1}};
    for (const Case& c : cases) {
        gamerInWorld(c.world);
        EXPECT_EQ(offered(c.condition, c.counterB, c.zyk), c.want)
            << "three cycles: condition " << c.condition << " world " << c.world;
    }
    growVigBoo(2);
    for (const Case& c : cases) {
        gamerInWorld(c.world);
        EXPECT_EQ(offered(c.condition, c.counterB, c.zyk), c.want)
            << "gone: condition " << c.condition << " world " << c.world;
    }
}
