// The burst at a vehicle that leaves the map: a whirl of sparks started on the unit's outline, and the copy of
// another player's vehicle that bursts when its state record brings a fresh leave time.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/core_state.h"
#include "world/effects/effect_dispatcher.h"
#include "world/effects/game_effects_state.h"
#include "world/effects/particle_objects.h"
#include "core/object_lists.h"
#include "lib/zurur/xreader.h"
#include "network/net_connect.h"
#include "network/net_connection.h"
#include "units/action_dispatcher.h"
#include "units/leave_burst.h"
#include "units/tovrel_unit.h"
#include "units/weapon_slot.h"

namespace {

// A unit of radius 12 at (1000, 500, 40) and an effect dispatcher whose whirl pool holds one whirl of 4 sparks.
class LeaveBurstTest : public ::testing::Test {
protected:
    ObjectStack pools[EFFECT_POOL_COUNT];
    ParticleObject whirl{4};
    TovrelUnit unit;

    void SetUp() override {
        pools[POOL_PARTICLE_500].init(1);
        pools[POOL_PARTICLE_500].push(&whirl);
        effectDispatcher.pools = pools;
        unit.x = 1000;
        unit.y = 500;
        unit.z = 40;
        unit.BaseObject::radius = 12;
    }
    void TearDown() override {
        if (effectDispatcher.count) {
            gameObjectDispatcher.disconnect(&whirl);
            effectDispatcher.disconnect(&whirl);
        }
        for (ObjectStack& p : pools) p.free();
    }
};

}  // namespace

TEST_F(LeaveBurstTest, AWhirlStartsOnTheUnitsOutline) {
    struct Case {
        const char* name;
        int radius;
        int whirlRadius;
        int startX;  // of every spark, in map units
    };
    const Case cases[] = {
        {"radius 12: sparks 12 east of the unit", 12, 12, 1012},
        {"no radius: a whirl of radius 1", 0, 1, 1001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        unit.BaseObject::radius = c.radius;
        tovrel_leave_burst(unit);
        ASSERT_EQ(effectDispatcher.count, 1);
        EXPECT_EQ(whirl.mode, 1);
        EXPECT_EQ(whirl.life, 120);
        EXPECT_EQ(whirl.age, 0);
        EXPECT_EQ(whirl.x, 1000);
        EXPECT_EQ(whirl.y, 500);
        EXPECT_EQ(whirl.z, 40);
        EXPECT_EQ(whirl.radius, c.whirlRadius);
        for (int i = 0; i < whirl.capacity; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(whirl.points[i].x, c.startX * 256);
            EXPECT_EQ(whirl.points[i].y, 500 * 256);
            EXPECT_EQ(whirl.points[i].z, 40 * 256);
            EXPECT_EQ(whirl.points[i].colour, 255 * 256);
            // (224 - 255) * 256 / 120 = -66.13: from white down to colour 224 over the 120 frames.
            EXPECT_EQ(whirl.points[i].colourStep, -66);
        }
    }
}

TEST_F(LeaveBurstTest, NothingWhenThePoolIsEmpty) {
    tovrel_leave_burst(unit);
    tovrel_leave_burst(unit);  // the only whirl is taken
    EXPECT_EQ(effectDispatcher.count, 1);
    EXPECT_EQ(pools[POOL_PARTICLE_500].top, 0);
}

// The copy of another player's vehicle bursts when its state record brings a new leave time close to now.
TEST_F(LeaveBurstTest, ACopyBurstsOnAFreshLeaveTime) {
    constexpr int32_t COPY_ID = 0x04090001;
    unit.NetID = COPY_ID;
    unit.secondId = (COPY_ID & ~NID_CLASS_MASK) | (NETCLASS_UNIT_SECOND << 16);
    unit.maxEnergy = unit.maxArmor = 1501;
    actionDispatcher.connect(&unit);
    net_world_time = 100000;
    auto record = [](int32_t leave) {
        std::vector<uint8_t> b = {0, 0xFF, 255, 0};
        for (int32_t t : {0, 0, 0, leave})
            for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(t) >> (8 * i)));
        return b;
    };
    std::vector<uint8_t> far = record(100000 + 1536), near = record(100000 - 1535);
    XReader farReader(far), nearReader(near);
    EXPECT_TRUE(tovrel_state_receive(8, unit.secondId, farReader));
    EXPECT_EQ(effectDispatcher.count, 0);
    EXPECT_TRUE(tovrel_state_receive(8, unit.secondId, nearReader));
    EXPECT_EQ(effectDispatcher.count, 1);
    EXPECT_EQ(whirl.x, 1000);
    EXPECT_EQ(whirl.points[0].x, 1012 * 256);
    actionDispatcher.disconnect(&unit);
    net_world_time = 0;
}
