// Tests of the camera: the following steps (jump at 400, zoom, slope and turn springs with their snaps), the
// shake counter, flights and the turn kicks.
#include <gtest/gtest.h>

#include "terrain/common_params.h"
#include "game/view/game_view.h"
#include "core/view_state.h"
#include "lib/zurur/xrto.h"
#include "terrain/vmap.h"
#include "units/camera.h"
#include "core/core_state.h"
#include "dynamics/dynamics_state.h"
#include "game/view/game_view_state.h"
#include "terrain/terrain_state.h"
#include "units/units_state.h"

namespace {

// A 400-wide game view on a 2048-row map with a frame time of one 50 ms unit; every spring off.
class CameraTest : public ::testing::Test {
protected:
    iGameMap view;

    // Table cases call this again per case. The map has its start size of 2048 rows; the camera its start state
    // and modes.
    void SetUp() override {
        resetAll();
        view.xsize = 400;
        view.ysize = 300;
        iGameMapPtr = &view;
        xtFrameRatio = 1.0;
        commonParameters.camera_drag = commonParameters.camera_dragz = 1.0;
        commonParameters.camera_drags = commonParameters.camera_dragt = 1.0;
        ViewState::cameraX = ViewState::cameraY = 1000;
        ViewState::zoom = 400;
    }
    void TearDown() override { resetAll(); }
    static void resetAll() {
        coreStateReset();
        terrainStateReset();
        dynamicsStateReset();
        unitsStateReset();
        gameViewStateReset();
    }
};

struct CameraStep {
    const char* name;
    int scale, slopeMode, turnMode;
    double mi, miz, mis, mit;
    int lastX, targetX;        // y stays at 1000 for the view, the last target and the target
    int viewX;
    int chosenZoom, zoom, slope, turn;
    int targetTurn, speed;
    int wantX, wantZoom, wantSlope, wantTurn;
};

}  // namespace

TEST_F(CameraTest, FollowingStepTable) {
    const CameraStep cases[] = {
        // move 50 (below 400): reference 1050, error 100, velocity (0 + 0.5 x 100) x 0.5 = 25
        {"error below 400", 0, 0, 0, 0.5, 0, 0, 0, 1100, 1150, 1000, 400, 400, 0, 0, 0, 0, 1075, 400, 0, 0},
        // move -50: reference 950, error 500 > 400: the view jumps to the target
        {"error above 400", 0, 0, 0, 0.5, 0, 0, 0, 1500, 1450, 1000, 400, 400, 0, 0, 0, 0, 1450, 400, 0, 0},
        // move 400: the reference is the target, error 0
        {"move of 400", 0, 0, 0, 0.5, 0, 0, 0, 1000, 1400, 1000, 400, 400, 0, 0, 0, 0, 1400, 400, 0, 0},
        // move 399: reference 1399, error 1, velocity 0.25 rounds to no step
        {"move of 399", 0, 0, 0, 0.5, 0, 0, 0, 1000, 1399, 1000, 400, 400, 0, 0, 0, 0, 1399, 400, 0, 0},
        // camera scale: error 400 from the view centre is not above 400: velocity 0.5 x 400 x 0.5 = 100
        {"scale, error of 400", 1, 0, 0, 0.5, 0, 0, 0, 0, 1400, 1000, 400, 400, 0, 0, 0, 0, 1100, 400, 0, 0},
        // move across the map edge: 2040 to 10 is +18; reference 2048, error 10, velocity 2.5 rounds
        // away from zero to 3: 2051 wraps to 3
        {"move wraps at 2048", 0, 0, 0, 0.5, 0, 0, 0, 2040, 10, 2030, 400, 400, 0, 0, 0, 0, 3, 400, 0, 0},
        // zoom 390 toward 404: velocity 7, zoom 397 is within 3 of 400 and snaps
        {"zoom snaps within 3", 0, 0, 0, 0, 0.5, 0, 0, 1000, 1000, 1000, 404, 390, 0, 0, 0, 0, 1000, 400, 0, 0},
        // zoom 390 toward 402: velocity 6, zoom 396 stays
        {"zoom 4 off stays", 0, 0, 0, 0, 0.5, 0, 0, 1000, 1000, 1000, 402, 390, 0, 0, 0, 0, 1000, 396, 0, 0},
        // zoom 590 toward 630: velocity 20, 610 is limited to 384 x 400 / 256 = 600
        {"zoom upper bound", 0, 0, 0, 0, 0.5, 0, 0, 1000, 1000, 1000, 630, 590, 0, 0, 0, 0, 1000, 600, 0, 0},
        // zoom 210 toward 150: velocity -30, 180 is raised to 128 x 400 / 256 = 200
        {"zoom lower bound", 0, 0, 0, 0, 0.5, 0, 0, 1000, 1000, 1000, 150, 210, 0, 0, 0, 0, 1000, 200, 0, 0},
        // scale on, speed 10: m = 400 + 10 x (600 - 400) / 20 = 500; velocity 100 x 0.5 = 50
        {"scale zoom at speed 10", 1, 0, 0, 0, 0.5, 0, 0, 0, 1000, 1000, 400, 400, 0, 0, 0, 10, 1000, 450, 0, 0},
        // scale on, speed 20: m = 800; velocity 400 x 0.5 = 200; 600 at the upper bound
        {"scale zoom at speed 20", 1, 0, 0, 0, 0.5, 0, 0, 0, 1000, 1000, 400, 400, 0, 0, 0, 20, 1000, 600, 0, 0},
        // slope on at speed 20: target -341; -300 + 2 x (-41) = -382, held at -341
        {"slope floor", 0, 1, 0, 0, 0, 2, 0, 1000, 1000, 1000, 400, 400, -300, 0, 0, 20, 1000, 400, -341, 0},
        // slope on at speed 10: target -341 x 10 / 20 = -170
        {"slope at speed 10", 0, 1, 0, 0, 0, 1, 0, 1000, 1000, 1000, 400, 400, 0, 0, 0, 10, 1000, 400, -170, 0},
        // slope off: -20 + 0.65 x 20 = -7 snaps to 0
        {"slope snaps within 7", 0, 0, 0, 0, 0, 0.65, 0, 1000, 1000, 1000, 400, 400, -20, 0, 0, 0, 1000, 400, 0, 0},
        // -20 + 0.6 x 20 = -8 stays
        {"slope 8 off stays", 0, 0, 0, 0, 0, 0.6, 0, 1000, 1000, 1000, 400, 400, -20, 0, 0, 0, 1000, 400, -8, 0},
        // turn 4000 toward 0: error 96, velocity 91.2 rounds to 91: 4091 is 5 short of 0 and snaps
        {"turn snaps within 7", 0, 0, 1, 0, 0, 0, 0.95, 1000, 1000, 1000, 400, 400, 0, 4000, 0, 0, 1000, 400, 0, 0},
        // velocity 86.4 rounds to 86: 4086 is 10 short of 0 and stays
        {"turn 10 off stays", 0, 0, 1, 0, 0, 0, 0.9, 1000, 1000, 1000, 400, 400, 0, 4000, 0, 0, 1000, 400, 0, 4086},
        // turn on toward 100: velocity 50
        {"turn toward the heading", 0, 0, 1, 0, 0, 0, 0.5, 1000, 1000, 1000, 400, 400, 0, 0, 100, 0, 1000, 400, 0, 50},
        // turn off: the heading 300 is ignored; from 100 the error toward 0 is -100, velocity -50
        {"turn off returns to 0", 0, 0, 0, 0, 0, 0, 0.5, 1000, 1000, 1000, 400, 400, 0, 100, 300, 0, 1000, 400, 0, 50},
        // the view 100 behind the last target: a move of 400 jumps straight to the target
        {"move of 400, view behind", 0, 0, 0, 0.5, 0, 0, 0, 1000, 1400, 900, 400, 400, 0, 0, 0, 0, 1400, 400, 0, 0},
        {"move of -400, view ahead", 0, 0, 0, 0.5, 0, 0, 0, 1400, 1000, 1500, 400, 400, 0, 0, 0, 0, 1000, 400, 0, 0},
        // a move of 399 follows: reference 1299, error 100, velocity 25
        {"move of 399, view behind", 0, 0, 0, 0.5, 0, 0, 0, 1000, 1399, 900, 400, 400, 0, 0, 0, 0, 1324, 400, 0, 0},
    };
    for (const CameraStep& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        cameraScaleMode = cameraScaleMode2 = c.scale;
        cameraSlopeMode = c.slopeMode;
        cameraTurnMode = c.turnMode;
        commonParameters.camera_mi = c.mi;
        commonParameters.camera_drag = 0.5;
        commonParameters.camera_miz = c.miz;
        commonParameters.camera_mis = c.mis;
        commonParameters.camera_mit = c.mit;
        cameraState.lastTargetX = c.lastX;
        cameraState.lastTargetY = 1000;
        ViewState::cameraX = c.viewX;
        cameraZoomTarget = c.chosenZoom;
        ViewState::zoom = c.zoom;
        ViewState::slope = c.slope;
        ViewState::turn = c.turn;
        camera_follow(c.targetX, 1000, c.targetTurn, c.speed);
        EXPECT_EQ(ViewState::cameraX, c.wantX);
        EXPECT_EQ(ViewState::cameraY, 1000);
        EXPECT_EQ(ViewState::zoom, c.wantZoom);
        EXPECT_EQ(ViewState::slope, c.wantSlope);
        EXPECT_EQ(ViewState::turn, c.wantTurn);
        EXPECT_EQ(cameraState.lastTargetX, c.targetX);
    }
}

TEST_F(CameraTest, RemaindersCarryTheFractions) {
    // Scale on, error 1 every frame with mi 0.4, drag 1: velocity 0.4, 0.8 ... the view moves by whole units.
    cameraScaleMode = cameraScaleMode2 = 1;
    commonParameters.camera_mi = 0.4;
    camera_follow(1001, 1000, 0, 0);  // velocity 0.4: R(0.4) = 0, remainder 0.4
    EXPECT_EQ(ViewState::cameraX, 1000);
    EXPECT_DOUBLE_EQ(cameraState.restX, 0.4);
    camera_follow(1001, 1000, 0, 0);  // velocity 0.8: R(0.8 + 0.4) = 1, remainder 0.2
    EXPECT_EQ(ViewState::cameraX, 1001);
    EXPECT_NEAR(cameraState.restX, 0.2, 1e-12);
}

TEST_F(CameraTest, ShakeCountsToItsEndThenStops) {
    commonParameters.max_time_vibration = 2;
    commonParameters.oscillar_vibration = 0.0;  // phase 0: every sine is 0, the view stays
    camera_start_vibration();
    EXPECT_EQ(cameraState.vibrationCounter, 1);
    camera_follow(1000, 1000, 0, 0);
    EXPECT_EQ(cameraState.vibrationCounter, 2);
    camera_follow(1000, 1000, 0, 0);
    EXPECT_EQ(cameraState.vibrationCounter, 0);
    EXPECT_EQ(ViewState::cameraX, 1000);
    EXPECT_GE(cameraState.vibrationPhase, 0);
    EXPECT_LT(cameraState.vibrationPhase, 1367339);
}

TEST_F(CameraTest, ShakeMovesTheViewByTheRoundedOffset) {
    // k 1, phase 0, t = 1 x 0.5: x offset R(10 e^0 sin 0.638 + 0.8 sin 1.439 + 0.3 sin 11.938)
    //   = R(5.957 + 0.794 - 0.178) = R(6.573) = 7; y: R(10 sin 0.4905 + 0.8 sin 1.49 + 0.3 sin 10.41)
    //   = R(4.711 + 0.797 - 0.254) = R(5.254) = 5
    commonParameters.A_vibration = 10.0;
    commonParameters.alpha_vibration = 0.0;
    commonParameters.oscillar_vibration = 0.5;
    commonParameters.max_time_vibration = 10;
    camera_start_vibration();
    camera_follow(1000, 1000, 0, 0);
    EXPECT_EQ(ViewState::cameraX, 1007);
    EXPECT_EQ(ViewState::cameraY, 1005);
}

TEST_F(CameraTest, FlightOfOneFramePlacesTheViewAndResets) {
    cameraState.velocityX = 3.0;
    camera_fly_to(1100, 900, 128, 0, 0, 1);
    camera_quant();
    EXPECT_EQ(ViewState::cameraX, 1100);
    EXPECT_EQ(ViewState::cameraY, 900);
    EXPECT_EQ(ViewState::zoom, 200);  // 128 x 400 / 256
    EXPECT_EQ(cameraState.flightCounter, 0);
    EXPECT_EQ(cameraState.velocityX, 0.0);  // camera_init ran
}

TEST_F(CameraTest, FlightWrapsAndKeepsTheSlopeFloor) {
    ViewState::cameraX = 2000;
    camera_fly_to(50, 1000, 256, 0, 400, 2);  // x: 2000 to 50 is +98 the short way; slope -400 per 2 frames
    camera_quant();
    EXPECT_EQ(ViewState::cameraX, 1);  // 2049 wrapped
    EXPECT_EQ(ViewState::slope, -200);
    EXPECT_EQ(cameraState.flightCounter, 1);
    camera_quant();
    EXPECT_EQ(ViewState::cameraX, 50);
    EXPECT_EQ(ViewState::slope, -341);  // -400 held at the floor
    EXPECT_EQ(ViewState::zoom, 400);
    EXPECT_EQ(cameraState.flightCounter, 0);
}

TEST_F(CameraTest, FlightOfNoFramesIsOneStep) {
    camera_fly_to(1200, 1000, 256, 0, 0, 0);
    camera_quant();
    EXPECT_EQ(ViewState::cameraX, 1200);
    EXPECT_EQ(cameraState.flightCounter, 0);
}

TEST_F(CameraTest, TurnImpulseRoundsTowardMinusInfinity) {
    commonParameters.camera_turn_impulse = 0;
    camera_add_turn_impulse(1000);
    EXPECT_EQ(cameraState.velocityTurn, 0.0);
    // K = 1: r is 0 or 1, so -1 x (1 - r) >> 8 is -1 (floor of -1/256) or 0.
    commonParameters.camera_turn_impulse = 1;
    for (int i = 0; i < 20; ++i) {
        cameraState.velocityTurn = 0;
        camera_add_turn_impulse(-1);
        EXPECT_TRUE(cameraState.velocityTurn == -1.0 || cameraState.velocityTurn == 0.0);
    }
    // K = 256, strength 256: (256 x (256 - r)) >> 8 = 256 - r with r in 0..511.
    commonParameters.camera_turn_impulse = 256;
    for (int i = 0; i < 20; ++i) {
        cameraState.velocityTurn = 0;
        camera_add_turn_impulse(256);
        EXPECT_LE(cameraState.velocityTurn, 256.0);
        EXPECT_GT(cameraState.velocityTurn, -256.0);
    }
}
