// Debris: a part counts its frames, moves while on screen and is removed once off screen after 100 frames.
#include <gtest/gtest.h>

#include "dynamics/vehicle_motion_guard.h"
#include "fixtures/world_builder.h"
#include "world/debris.h"

using vehicle_test::MotionGuard;

namespace {

class Debris : public ::testing::Test {
protected:
    void SetUp() override {
        ViewState::halfZoomX = 400;
        ViewState::halfZoomY = 300;
    }
    void TearDown() override { debrisList.Close(); }
    // A part at (x, 100, 60) made as the blast makes it.
    DebrisObject* part(int x) {
        DebrisObject* d = debrisList.create_debris();
        box.attach(*d);
        d->ID = ID_DEBRIS;
        d->R = Real3(x, 100, 60);
        d->update_position(0);
        d->init_part(5, 1);
        return d;
    }
    MotionGuard guard;
    fixtures::WorldBuilder world{8};
    fixtures::BoxVehicle box{4};
};

}  // namespace

TEST_F(Debris, MadeAsTheBlastAsks) {
    DebrisObject* d = debrisList.create_debris();
    EXPECT_EQ(d->ID, ID_DEBRIS);
    EXPECT_EQ(d->Status, STATUS_REMOVE);
    EXPECT_EQ(debrisList.count, 1);
    d->x = 2048 + 7;
    d->y = 256 + 9;
    d->init_part(3, 2);
    EXPECT_EQ(d->Status, 0);
    EXPECT_EQ(d->x, 7);
    EXPECT_EQ(d->y, 9);
    EXPECT_EQ(d->frames, 0);
    EXPECT_EQ(d->partValue, 3);
    EXPECT_EQ(d->partIndex, 2);
}

// By the frames spent and where the part is when it is stepped: kept or removed.
TEST_F(Debris, OffScreenAfterMoreThanAHundredFramesItGoes) {
    struct Case {
        const char* what;
        int framesOnScreen;   // steps taken on screen first
        bool thenOffScreen;   // one more step off screen
        bool removed;
    };
    const Case cases[] = {
        {"long on screen, then off", 500, true, true},
        {"long on screen, still on", 500, false, false},
        {"off at its 100th frame", 99, true, false},
        {"off at its 101st frame", 100, true, true},
        {"off at once", 0, true, false},
    };
    for (const Case& c : cases) {
        fixtures::flatView(1000, 100, 800, 600);
        DebrisObject* d = part(1000);
        for (int i = 0; i < c.framesOnScreen; ++i) {
            debrisList.Quant();
            ASSERT_EQ(d->Visibility, 1) << c.what;
            ASSERT_EQ(debrisList.count, 1) << c.what;
        }
        EXPECT_EQ(d->frames, c.framesOnScreen) << c.what;
        if (c.thenOffScreen) {
            fixtures::flatView(1000 - 1024, 100, 800, 600);  // the part lies half the map away
            if (!c.removed) {
                d->Quant();
                EXPECT_EQ(d->Visibility, 0) << c.what;
                EXPECT_EQ(d->Status & STATUS_REMOVE, 0) << c.what;
                debrisList.Close();
                debrisList.Open();
                continue;
            }
            debrisList.Quant();
        }
        EXPECT_EQ(debrisList.count, c.removed ? 0 : 1) << c.what;
        debrisList.Close();
        debrisList.Open();
    }
}

TEST_F(Debris, OnScreenItMovesOffScreenItStays) {
    CommonParameters& c = commonParameters;
    c.g = 0.5;
    c.dt_debris = 1;
    c.num_calls_analysis_debris = 2;
    c.V_drag_free = c.W_drag_free = 1;
    c.V_drag_stuff = 1;
    c.V_abs_min = c.W_abs_min = 0;
    c.k_distance_to_force = 1;
    fixtures::flatView(1000, 100, 800, 600);
    world.fill(10);
    DebrisObject* d = part(1000);
    d->V = Real3(0, 0, -2);
    d->Quant();
    EXPECT_LT(d->R.z, 60);  // falling
    EXPECT_EQ(d->prevZ, 60);
    fixtures::flatView(1000 - 1024, 100, 800, 600);
    const Real3 at = d->R;
    d->Quant();
    EXPECT_EQ(d->R, at);
}
