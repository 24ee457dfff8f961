// Jump balls: the throw forward or backwards with the thrower's speed, the step off screen, the flight to the
// ground and the burst that sets off explosive objects, and the touch of a vehicle by mode.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <cstdint>

#include "core/game_random.h"
#include "dynamics/vehicle_motion_guard.h"
#include "fixtures/world_builder.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit.h"
#include "units/weapon_slot.h"
#include "fixtures/task_event_recorder.h"
#include "world/barrier.h"
#include "world/bullet_control.h"
#include "world/jump_ball.h"
#include "world/tnt_creature.h"

using vehicle_test::MotionGuard;

namespace {

BulletControlType ballKind(int mode, int life) {
    BulletControlType r;
    r.bulletId = BULLET_JUMP_BALL;
    r.showId = BULLET_SHOW_JUMP_BALL;
    r.targetMode = mode;
    r.speed = 10;
    r.lifeTime = life;
    r.power = 10 * 65536;
    r.powerStep = 65536;
    r.craterType = 4;
    r.index = 3;
    return r;
}

// Body physics: a falling body springs off the ground (as the body step tests set it).
void bodyPhysics() {
    CommonParameters& c = commonParameters;
    c.g = 0.5;
    c.V_drag_stuff = 1;
    c.k_elastic_spring_debris = 0.5;
    c.V_drag_spring_debris = c.W_drag_spring_debris = 1;
    c.V_drag_spring_jumpball = 1;
    c.elastic_time_scale_factor = 0;
    c.dt_debris = 1;
    c.num_calls_analysis_debris = 2;
    c.V_abs_min = c.W_abs_min = 0;
    c.k_distance_to_force = 1;
}

class JumpBalls : public ::testing::Test {
protected:
    void SetUp() override {
        bodyPhysics();
        ViewState::halfZoomX = 400;
        ViewState::halfZoomY = 300;
        gameRandomState = 83;
        actionDispatcher.playerUnit = nullptr;
        ektCheckTabuTasksCalls.clear();
    }
    void TearDown() override {
        jumpBallList.Close();
        ektCheckTabuTasksCalls.clear();
        TntTable = TntTableType();
    }
    // A new ball with the box body of half 4.
    JumpBallObject* ball() {
        JumpBallObject* b = jumpBallList.create_jump_ball();
        box.attach(*b);
        b->ID = ID_JUMP_BALL;
        return b;
    }
    MotionGuard guard;
    fixtures::WorldBuilder world{8};
    fixtures::BoxVehicle box{4};
};

TEST_F(JumpBalls, ThrownForwardOrBackwardsWithTheThrowersSpeed) {
    world.fill(20);
    const Matrix33 ahead;  // the slot looks along +x
    // Forward: the record's fields taken over, no random drawn, the world velocity along +x only.
    JumpBallObject* a = ball();
    uint32_t before = gameRandomState;
    a->launch(Int3(1000, 100, 80), ahead, ballKind(BULLET_TARGET_NONE, 40), nullptr);
    EXPECT_EQ(gameRandomState, before);
    EXPECT_EQ(a->Status, 0);
    EXPECT_EQ(a->damage, 10 * 65536);
    EXPECT_EQ(a->damageStep, 65536);
    EXPECT_EQ(a->craterType, 4);
    EXPECT_EQ(a->recordIndex, 3);
    EXPECT_EQ(a->mode, BULLET_TARGET_NONE);
    EXPECT_EQ(a->R, Real3(1000, 100, 80));
    const Real3 va = a->A_l2g * a->V;
    EXPECT_GT(va.x, 0);
    EXPECT_NEAR(va.y, 0, 1e-9);
    EXPECT_EQ(va.z, 0);

    // The thrower's speed lengthens the throw: 40 + 20 over the same fall is 1.5 times the speed.
    TovrelUnit thrower;
    thrower.speed = 20;
    JumpBallObject* b = ball();
    b->launch(Int3(1000, 100, 80), ahead, ballKind(BULLET_TARGET_NONE, 40), &thrower);
    EXPECT_EQ(b->thrower, &thrower);
    EXPECT_NEAR((b->A_l2g * b->V).x, 1.5 * va.x, 1e-9);

    // Mode 1 ("Control"): one random draw turns the throw backwards within 45 degrees; colour 17.
    JumpBallObject* c = ball();
    before = gameRandomState;
    c->launch(Int3(1000, 100, 80), ahead, ballKind(BULLET_TARGET_CONTROL, 40), nullptr);
    EXPECT_EQ(gameRandomState, gameRandomStep(before));
    const Real3 vc = c->A_l2g * c->V;
    EXPECT_LT(vc.x, 0);
    EXPECT_LE(std::fabs(vc.y), std::fabs(vc.x) + 1e-9);
    Object coloured;
    coloured.set_color_id(17);
    EXPECT_EQ(c->body_color_offset, coloured.body_color_offset);
}

TEST_F(JumpBalls, OffScreenTheBallIsRemovedAtOnce) {
    world.fill(20);
    JumpBallObject* b = ball();
    b->launch(Int3(1000, 100, 80), Matrix33(), ballKind(BULLET_TARGET_NONE, 40), nullptr);
    fixtures::flatView(300, 100, 800, 600);  // the ball lies 700 to the right of the view's centre
    b->Quant();
    EXPECT_TRUE(b->Status & STATUS_REMOVE);
    EXPECT_EQ(b->R, Real3(1000, 100, 80));  // not moved
    EXPECT_EQ(b->damage, 9 * 65536);        // the damage still fell by its step
    jumpBallList.Quant();
    EXPECT_EQ(jumpBallList.count, 0);
}

// Thrown 40 ahead over land at height 20: the ball flies, lands, and its burst touches the explosive object by
// the landing point (the player's throw tells the tasks once per object); the far one is left alone.
TEST_F(JumpBalls, TheBallBurstsWhereItLands) {
    world.fill(20);
    TntCreature near, far;
    near.x = 1040;
    near.y = 100;
    near.z = 20;
    far.x = 1040;
    far.y = 160;
    far.z = 20;
    TntCreature* table[2] = {&near, &far};
    TntTable.count = 2;
    TntTable.barrels = table;
    TovrelUnit player;
    actionDispatcher.playerUnit = &player;
    JumpBallObject* b = ball();
    b->launch(Int3(1000, 100, 80), Matrix33(), ballKind(BULLET_TARGET_NONE, 40), &player);
    int frames = 0;
    while (!(b->Status & STATUS_REMOVE) && frames < 200) {
        b->Quant();
        ++frames;
    }
    ASSERT_TRUE(b->Status & STATUS_REMOVE);
    EXPECT_GT(frames, 1);
    EXPECT_TRUE(b->dynamicState & DS_GROUND);
    EXPECT_GT(b->x, 1020);
    EXPECT_LT(b->x, 1060);
    // One step off per frame down to the step itself, no lower.
    EXPECT_EQ(b->damage, (frames >= 9 ? 1 : 10 - frames) * 65536);
    ASSERT_EQ(ektCheckTabuTasksCalls.size(), 1u);
    EXPECT_EQ(ektCheckTabuTasksCalls[0], 1);
}

TEST_F(JumpBalls, TouchOfAVehicleByMode) {
    world.fill(20);
    struct Case {
        const char* name;
        int mode;
        int disguised;
        bool vehicle;
        bool removed;
        int randoms;
    };
    const Case cases[] = {
        {"mode 1 throws the vehicle", BULLET_TARGET_CONTROL, 0, true, true, 4},
        {"other modes only hit", BULLET_TARGET_NONE, 0, true, true, 0},
        {"a disguised vehicle is passed over", BULLET_TARGET_NONE, 1, true, false, 0},
        {"not a vehicle", BULLET_TARGET_NONE, 0, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JumpBallObject* b = ball();
        b->launch(Int3(1000, 100, 80), Matrix33(), ballKind(BULLET_TARGET_NONE, 40), nullptr);
        b->mode = c.mode;
        TovrelUnit unit;
        unit.R = Real3(1000, 100, 30);
        unit.mass = 1;
        unit.disguiseFlag = c.disguised;
        TntCreature other;
        const uint32_t before = gameRandomState;
        if (c.vehicle) b->Touch(&unit);
        else b->Touch(&other);
        EXPECT_EQ((b->Status & STATUS_REMOVE) != 0, c.removed);
        uint32_t s = before;
        for (int i = 0; i < c.randoms; ++i) s = gameRandomStep(s);
        EXPECT_EQ(gameRandomState, s);
        if (c.randoms) {
            // Power 8 + (first draw mod 15) along (32 - r4, 32 - r3, r2), the next three draws masked to 0..63.
            uint32_t r[4];
            uint32_t t = before;
            for (uint32_t& v : r) v = t = gameRandomStep(t);
            const Real3 d(32 - static_cast<int>(r[3] & 63), 32 - static_cast<int>(r[2] & 63), r[1] & 63);
            const double power = 8 + r[0] % 15;
            const Real3 expect = d * (power / d.norm());
            EXPECT_NEAR(unit.V.x, expect.x, 1e-9);
            EXPECT_NEAR(unit.V.y, expect.y, 1e-9);
            EXPECT_NEAR(unit.V.z, expect.z, 1e-9);
        } else {
            EXPECT_EQ(unit.V, Real3());
        }
        jumpBallList.Close();
    }
}

// A running barrier pushes a ball within 79 of it away from its centre with power (2400 - 30 L) / 80: 26 at 10,
// 3 at 70, 0 at 79; one 80 away is out of reach.
int32_t barrierX = 0;
bool barrierAt(int32_t& x, int32_t& y, int32_t& z) {
    x = barrierX;
    y = 100;
    z = 80;
    return true;
}

TEST_F(JumpBalls, TheBarrierPushesABallWithinReachAway) {
    world.fill(20);
    struct Case {
        int bx;
        int sign;  // of the x velocity gained over a ball without a barrier
    };
    const Case cases[] = {{990, 1}, {1070, -1}, {1079, 0}, {920, 0}};
    std::map<int, double> pushed;
    for (const Case& c : cases) {
        double vx[2] = {};
        for (int withBarrier = 0; withBarrier < 2; ++withBarrier) {
            barrierX = c.bx;
            set_barrier_finder(withBarrier ? barrierAt : nullptr);
            gameRandomState = 83;
            JumpBallObject* b = ball();
            b->launch(Int3(1000, 100, 80), Matrix33(), ballKind(BULLET_TARGET_NONE, 40), nullptr);
            b->Quant();
            vx[withBarrier] = (b->A_l2g * b->V).x;  // the velocity is kept in the body's axes
            jumpBallList.Close();
        }
        set_barrier_finder(nullptr);
        const double gained = vx[1] - vx[0];
        if (c.sign > 0) {
            EXPECT_GT(gained, 1.0) << c.bx;
        }
        if (c.sign < 0) {
            EXPECT_LT(gained, 0.0) << c.bx;
        }
        if (c.sign == 0) {
            EXPECT_EQ(gained, 0.0) << c.bx;
        }
        pushed[c.bx] = gained;
    }
    EXPECT_GT(pushed[990], -pushed[1070] * 5);  // power 26 against 3
}

}  // namespace
