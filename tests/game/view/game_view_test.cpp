// Game view: set-up, reset, resizing and its refusals, the projection globals, projection round trips, one game
// frame (pause, frame counting, frame-rate text, the order of the frame's steps) and the chat lines.
#include <gtest/gtest.h>

#include "fixtures/net_loopback.h"
#include "network/net_connection.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <cstring>

#include "fixtures/memory_frame.h"
#include "fixtures/world_builder.h"
#include "game/view/game_view_env.h"
#include "terrain/map_geometry.h"
#include "game/objects/world_quant.h"
#include "core/view_state.h"
#include "units/tovrel_unit.h"
#include "universe/ekt_actors.h"
#include "universe/ekt_items.h"
#include "fixtures/task_event_recorder.h"
#include "world/items_dispatcher.h"

using namespace game_view_test;

namespace {

// A game view over a 800x600 screen on a 64-row map.
struct ViewScene {
    // The guard comes first so that its resets happen before the other members are built, and it
    // is destroyed last.
    FrameGuard guard;
    fixtures::MemoryFrame frame{800, 600};
    fixtures::WorldBuilder world;
    iGameMap view;
    // The map has 2 to the power mapPowerY rows, 64 by default. The global pointer refers to a
    // member, so it is good for the lifetime of the scene.
    explicit ViewScene(int mapPowerY = 6) : world(mapPowerY) { iGameMapPtr = &view; }
};

TEST(GameView, InitSetsTheRectangleTheClipAndResetsTheCamera) {
    ViewScene s;
    // A camera at (0, 0) counts as not set, and that is what makes the reset choose the default
    // point.
    ViewState::cameraX = ViewState::cameraY = 0;
    // Turn, slope and flags start dirty, so the zeros expected below can come only from the reset.
    ViewState::turn = 300;
    ViewState::slope = -200;
    s.view.flags = 4;
    cameraPointGiven = 0;
    // Centre first, then half sizes: the left edge is 400 - 380 = 20, the right 780, the top 290 -
    // 250 = 40 and the bottom 540.
    s.view.init(400, 290, 380, 250);
    EXPECT_EQ(s.view.xside, 380);
    EXPECT_EQ(s.view.yside, 250);
    EXPECT_EQ(s.view.xsize, 760);
    EXPECT_EQ(s.view.xsize2, 760);
    EXPECT_EQ(s.view.ysize, 500);
    EXPECT_EQ(s.view.ysize2, 500);
    EXPECT_EQ(s.view.left, 20);
    EXPECT_EQ(s.view.top, 40);
    EXPECT_EQ(s.view.xc, 400);
    EXPECT_EQ(s.view.yc, 290);
    EXPECT_EQ(s.view.xcenter, 400);
    EXPECT_EQ(s.view.ycenter, 290);
    EXPECT_EQ(ViewState::centerX, 400);
    EXPECT_EQ(ViewState::centerY, 290);
    EXPECT_EQ(ViewState::clipLeft, 20);
    EXPECT_EQ(ViewState::clipRight, 780);
    EXPECT_EQ(ViewState::clipTop, 40);
    EXPECT_EQ(ViewState::clipBottom, 540);
    EXPECT_EQ(ViewState::focus, 512);
    EXPECT_EQ(ViewState::currentFocus, 512);
    EXPECT_EQ(ViewState::focusReal, 512.0);
    // Reset: no turn, slope or overlay; zoom the view width; unit scales; the default camera point
    // (1517, 0x3E07 within the 64-row map = 7).
    EXPECT_EQ(ViewState::turn, 0);
    EXPECT_EQ(ViewState::slope, 0);
    EXPECT_EQ(ViewState::perspective, 0);
    EXPECT_EQ(s.view.flags, 0);
    // The zoom is the number of map units across the view. Equal to the view width of 760 it gives
    // a scale of 1, or 256 in the form with 8 fraction bits.
    EXPECT_EQ(ViewState::zoom, 760);
    EXPECT_EQ(cameraZoomTarget, 760);
    EXPECT_EQ(ViewState::halfZoomX, 380);
    EXPECT_EQ(ViewState::halfZoomY, 250);
    EXPECT_EQ(ViewState::scale, 1.0);
    EXPECT_EQ(ViewState::invScale256, 256);
    EXPECT_EQ(ViewState::cameraX, 1517);
    EXPECT_EQ(ViewState::cameraY, 7);
    // Stays 0 because the default point was used; the next test expects 1 when the camera point
    // was there already.
    EXPECT_EQ(cameraPointGiven, 0);
}

TEST(GameView, ResetKeepsACameraPointAlreadySet) {
    ViewScene s;
    // One coordinate is left at 0 on purpose: a point counts as set when just the other one is
    // nonzero.
    ViewState::cameraX = 0;
    ViewState::cameraY = 20;
    cameraPointGiven = 0;
    s.view.init(400, 300, 300, 200);
    EXPECT_EQ(ViewState::cameraX, 0);
    EXPECT_EQ(ViewState::cameraY, 20);
    EXPECT_EQ(cameraPointGiven, 1);
}

TEST(GameView, RelativeChangeIsRefusedOutsideTheAllowedHalfSizes) {
    // Screen 800x600: the half width must stay within 100..398 and the half height within 100..298.
    struct Case {
        int a, b;
        bool accepted;
    };
    // Each change is added to the half sizes 300 and 200 that init sets below. In the last case
    // the width would be 350, which is allowed, but the height would be 50, so neither may change.
    const Case cases[] = {
        {-201, 0, false},  // half width 99
        {-200, 0, true},   // 100
        {99, 0, false},    // 399 = 800 / 2 - 1
        {98, 0, true},     // 398
        {0, -101, false},  // half height 99
        {0, 99, false},    // 299
        {0, 98, true},     // 298
        {50, -150, false}, // a good width does not carry a bad height
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << ", " << c.b);
        ViewScene s;
        ViewState::cameraX = 100;
        ViewState::cameraY = 10;
        s.view.init(400, 300, 300, 200);
        // 900 units over a width of 600 is a ratio of 1.5, which an accepted change has to keep: a
        // half width of 100 gives 200 * 900 / 600 = 300.
        ViewState::zoom = 900;
        skipOverlays = fullRedraw = 0;
        // The third argument makes the change relative. The centre of 0, 0 passed with it is not
        // used, as the edges below are still measured from 400 and 300.
        s.view.change(c.a, c.b, 1, 0, 0);
        if (c.accepted) {
            EXPECT_EQ(s.view.xside, 300 + c.a);
            EXPECT_EQ(s.view.yside, 200 + c.b);
            EXPECT_EQ(s.view.left, 400 - (300 + c.a));
            EXPECT_EQ(s.view.top, 300 - (200 + c.b));
            EXPECT_EQ(ViewState::zoom, 2 * (300 + c.a) * 900 / 600);
            // An accepted change asks for a full redraw and for a frame without overlays. A
            // refused one must leave both flags and the whole rectangle alone.
            EXPECT_EQ(skipOverlays, 1);
            EXPECT_EQ(fullRedraw, 1);
        } else {
            EXPECT_EQ(s.view.xside, 300);
            EXPECT_EQ(s.view.yside, 200);
            EXPECT_EQ(s.view.xsize, 600);
            EXPECT_EQ(s.view.left, 100);
            EXPECT_EQ(ViewState::zoom, 900);
            EXPECT_EQ(skipOverlays, 0);
            EXPECT_EQ(fullRedraw, 0);
        }
    }
}

TEST(GameView, AbsoluteChangeMovesTheViewAndRescalesTheZoom) {
    ViewScene s;
    ViewState::cameraX = 100;
    ViewState::cameraY = 10;
    s.view.init(400, 300, 300, 200);
    ViewState::zoom = 900;
    // Absolute form: half sizes 200 and 150 round the centre (250, 200), so the edges run from 50
    // to 450 and from 50 to 350.
    s.view.change(200, 150, 0, 250, 200);
    EXPECT_EQ(s.view.xside, 200);
    EXPECT_EQ(s.view.ysize, 300);
    EXPECT_EQ(s.view.left, 50);
    EXPECT_EQ(s.view.top, 50);
    EXPECT_EQ(s.view.xc, 250);
    EXPECT_EQ(s.view.yc, 200);
    EXPECT_EQ(s.view.xcenter, 400);  // the requested centre stays
    EXPECT_EQ(ViewState::clipLeft, 50);
    EXPECT_EQ(ViewState::clipRight, 450);
    EXPECT_EQ(ViewState::clipTop, 50);
    EXPECT_EQ(ViewState::clipBottom, 350);
    EXPECT_EQ(ViewState::zoom, 600);  // 400 * 900 / 600
    // The target is rescaled together with the zoom, so the two agree straight after the change.
    EXPECT_EQ(cameraZoomTarget, 600);
    EXPECT_EQ(ViewState::halfZoomY, 225);  // (300 * 600 / 400) >> 1
    // changeGameMap is the same change on the game view.
    fullRedraw = 0;
    // A relative change goes back to the requested centre. The left edge is therefore 400 - 150 =
    // 250, not the 100 that the moved centre of 250 would give.
    changeGameMap(-50, 0, 1, 0, 0);
    EXPECT_EQ(s.view.xside, 150);
    EXPECT_EQ(s.view.left, 250);  // 400 - 150
    EXPECT_EQ(fullRedraw, 1);
}

TEST(GameView, ProjectionGlobalsOfAQuarterTurnAtDoubleZoom) {
    ViewScene s;
    ViewState::cameraX = 2100;  // wraps to 52
    ViewState::cameraY = 70;    // wraps to 6 on 64 rows
    s.view.init(400, 300, 400, 300);
    // Set once more after init, so that the wrapping checked below is done by calcViewProjection
    // itself. The map is 2048 units wide, hence 2100 - 2048 = 52, and 70 - 64 = 6 for the rows.
    ViewState::cameraX = 2100;
    ViewState::cameraY = 70;
    // Twice the view width of 800, so twice as much map is seen: the half extents double to 800
    // and 600, the focus goes from 512 to 1024 and the inverse scale is 0.5.
    ViewState::zoom = 1600;
    // A full turn is 4096, so this is a quarter of it, with sine 1 and cosine 0.
    ViewState::turn = 1024;
    ViewState::slope = -4;
    calcViewProjection();
    EXPECT_EQ(ViewState::cameraX, 52);
    EXPECT_EQ(ViewState::cameraY, 6);
    EXPECT_EQ(ViewState::halfZoomX, 800);
    EXPECT_EQ(ViewState::halfZoomY, 600);
    EXPECT_EQ(ViewState::currentFocus, 1024);
    EXPECT_DOUBLE_EQ(ViewState::scale, 2.0);
    EXPECT_DOUBLE_EQ(ViewState::invScale, 0.5);
    EXPECT_EQ(ViewState::scale256, 512);
    EXPECT_EQ(ViewState::invScale256, 128);
    EXPECT_EQ(ViewState::perspective, 0);  // -4 is not below -4
    // The steps have 16 fraction bits: 2.0 * 65536 = 131072 for the scale and 0.5 * 65536 = 32768
    // for its inverse, each times the sine of 1.
    EXPECT_EQ(ViewState::sinStep, 131072);
    EXPECT_EQ(ViewState::cosStep, 0);
    EXPECT_EQ(ViewState::sinInvStep, 32768);
    EXPECT_EQ(ViewState::cosInvStep, 0);
    // The turn only: M = [[c, -s, 0], [s, c, 0], [0, 0, 1]] with s = 1; the view matrix negates column 3.
    EXPECT_NEAR(ViewState::rotation(0, 1), -1.0, 1e-6);
    EXPECT_NEAR(ViewState::rotation(1, 0), 1.0, 1e-6);
    EXPECT_EQ(ViewState::rotation(2, 2), 1.0);
    EXPECT_EQ(ViewState::viewMatrix(2, 2), -1.0);
    EXPECT_NEAR(ViewState::viewMatrix(0, 1), -1.0, 1e-6);
    EXPECT_EQ(ViewState::lightVector[0], 68);
    EXPECT_EQ(ViewState::lightVector[1], 0);
    EXPECT_EQ(ViewState::lightVector[2], 102);
    EXPECT_DOUBLE_EQ(ViewState::lightIntensity, 123.0);
    // The first slope past the limit. With -4 above and -5 here the two checks pin the switch to
    // perspective to a single unit.
    ViewState::slope = -5;
    calcViewProjection();
    EXPECT_EQ(ViewState::perspective, 1);
}

TEST(GameView, LightFollowsTheWorldCycleFactor) {
    const struct {
        int factor, x, z;
    } cases[] = {{256, 68, 102}, {205, 55, 82}, {160, 43, 64}, {0, 0, 0}};
    // The components follow factor / 256: at 160, 102 * 160 / 256 = 63.75 gives 64. At 205, 68 *
    // 205 / 256 = 54.45 but 55 is expected, so truncating or rounding a scaled 68 would not match.
    for (const auto& c : cases) {
        ViewScene s;
        s.view.init(400, 300, 400, 300);
        WorldCycleFactor = c.factor;
        calcViewProjection();
        EXPECT_EQ(ViewState::lightVector[0], c.x) << c.factor;
        EXPECT_EQ(ViewState::lightVector[2], c.z) << c.factor;
    }
}

TEST(GameView, FrameFactorIsSmoothedOverFramesOf16To199Milliseconds) {
    ViewScene s;
    s.view.init(400, 300, 400, 300);
    // A value that the first call must discard: with no earlier frame to measure from, the factor
    // starts at 1.
    ViewState::frameFactor = 3.0;
    calcViewProjection();  // the first call
    EXPECT_EQ(ViewState::frameFactor, 1.0);
    // 50 ms count as 50 * 14 / 1000 = 0.7, and one hundredth of the way from 1.0 towards 0.7 is
    // 0.997.
    fakeNow += 50;  // 0.01 * (50 * 14 / 1000) + 0.99 * 1.0
    calcViewProjection();
    EXPECT_NEAR(ViewState::frameFactor, 0.997, 1e-12);
    const double kept = ViewState::frameFactor;
    // Steps of 15 ms or less and of 200 ms or more leave the factor as it is, so a long stall does
    // not disturb the average.
    for (int dt : {15, 200, 0, 1000}) {
        fakeNow += dt;
        calcViewProjection();
        EXPECT_EQ(ViewState::frameFactor, kept) << dt;
    }
    // This step counts as 16 ms although the steps before it were ignored. An ignored step must
    // therefore still move the reference time, or the interval here would be 1231 ms and be
    // ignored too.
    fakeNow += 16;
    calcViewProjection();
    EXPECT_NEAR(ViewState::frameFactor, 0.01 * (16 * 14 / 1000.0) + 0.99 * kept, 1e-12);
}

// The screen offset of a ground offset (dx, dy) as the perspective camera sees it: rotate, add the focus, divide.
void projectGround(double dx, double dy, double& a, double& b) {
    const Matrix33& M = ViewState::rotation;
    // The depth of a ground point. The third column of the rotation is not used because the offset
    // has no height. At offset (0, 0) the depth is the current focus and the result is the screen
    // centre.
    const double sz = M(2, 0) * dx + M(2, 1) * dy + ViewState::currentFocus;
    a = (M(0, 0) * dx + M(0, 1) * dy) * ViewState::focusReal / sz;
    b = (M(1, 0) * dx + M(1, 1) * dy) * ViewState::focusReal / sz;
}

TEST(GameView, PerspectiveCoefficientsInvertTheCameraProjection) {
    for (int turn : {0, 300, 1024, 2500}) {
        for (int slope : {-100, -400, -700}) {
            SCOPED_TRACE(testing::Message() << "turn " << turn << " slope " << slope);
            ViewScene s;
            s.view.init(400, 300, 400, 300);
            ViewState::turn = turn;
            ViewState::slope = slope;
            ViewState::zoom = 900;
            calcViewProjection();
            // Entries 0 to 3 turn a screen offset into the numerators of the map offset and
            // entries 4 to 6 into the common denominator. The numerators are 65536 times larger,
            // which the division below takes out.
            const double* p = ViewState::screenToMap;
            for (int a : {-400, -123, 0, 77, 399})
                for (int b : {-20, 0, 150, 299}) {
                    const double w = p[4] + p[5] * a + p[6] * b;
                    // A positive denominator means that the line through this screen point meets
                    // the ground in front of the camera. At zero it would run parallel to the
                    // ground and the division would have no result, so the test stops here.
                    ASSERT_GT(w, 0);
                    const double dx = (p[3] * a + p[2] * b) / (65536 * w);
                    const double dy = (p[1] * a + p[0] * b) / (65536 * w);
                    double ra, rb;
                    projectGround(dx, dy, ra, rb);
                    // The offset found on the ground has to project back to the screen point it
                    // came from, which makes the coefficients the exact inverse of projectGround.
                    EXPECT_NEAR(ra, a, 1e-6);
                    EXPECT_NEAR(rb, b, 1e-6);
                }
        }
    }
}

TEST(GameView, FlatAndTurnedScreenPointsRoundTripThroughTheMap) {
    for (int turn : {0, 512, 1024, 3000}) {
        for (int zoom : {800, 400}) {
            SCOPED_TRACE(testing::Message() << "turn " << turn << " zoom " << zoom);
            ViewScene s(11);  // rows enough that no screen point wraps round the map
            ViewState::cameraX = 1000;
            ViewState::cameraY = 30;
            s.view.init(400, 300, 400, 300);
            ViewState::turn = turn;
            ViewState::zoom = zoom;
            calcViewProjection();
            for (int sx : {0, 133, 400, 799})
                for (int sy : {0, 300, 599}) {
                    int x, y, bx, by;
                    screen_to_map(sx, sy, x, y);
                    // The rotated form is used at turn 0 too, so it has to agree with
                    // screen_to_map in the flat view as well.
                    map_to_screen_rotated(x, y, bx, by);
                    // Map points are whole units: at zoom 400 (two pixels a unit) a point comes back within
                    // two pixels, at zoom 800 within one.
                    const int tolerance = zoom == 800 ? 1 : 2;
                    EXPECT_LE(std::abs(bx - sx), tolerance) << sx << "," << sy;
                    EXPECT_LE(std::abs(by - sy), tolerance) << sx << "," << sy;
                }
        }
    }
}

// ---- One game frame ----

const std::vector<std::string> kWorldQuantSteps = {
    "TovrelUnit::marks_quant", "LocationEngine::quant_all", "LocalMapProcess::quant", "ActionDispatcher::quant",
    "ItemsDispatcher::quant", "InsectList::Quant", "FishWarriorList::Quant", "HordeSourceList::Quant",
    "HordeList::Quant", "SkyFarmerList::Quant", "ClefList::Quant", "BulletList::Quant", "DebrisList::Quant",
    "JumpBallList::Quant", "EffectDispatcher::quant", "aiMessageQueue::quant", "GameObjectDispatcher::sort_draw",
};
const std::vector<std::string> kDrawPassSteps = {"ActionDispatcher::draw_effect_bars", "compas_tasks",
                                                 "Compas::quant"};

// Builds the expected list of one single-player frame. The world steps sit between the
// dispatcher's quant and the terrain, so the objects have moved before the background and then the
// objects are drawn. Sound and overlays are the two steps that can drop out.
std::vector<std::string> frameSteps(const char* terrain, bool sound, bool overlays) {
    std::vector<std::string> steps;
    if (sound) steps.push_back("soundQuant");
    for (const char* s : {"aciQuant", "ektQuant", "BackgroundStack::restore_all", "MobileLocation::quant_all",
                          "GameObjectDispatcher::quant"})
        steps.push_back(s);
    steps.insert(steps.end(), kWorldQuantSteps.begin(), kWorldQuantSteps.end());
    steps.push_back(terrain);
    steps.push_back("GameObjectDispatcher::draw");
    steps.insert(steps.end(), kDrawPassSteps.begin(), kDrawPassSteps.end());
    if (overlays) steps.push_back("overlays");
    steps.push_back("actIntDispatcher::quant");
    steps.push_back("actIntDispatcher::flush_all");
    return steps;
}

TEST(GameFrame, OneFrameCallsEveryStepInItsOrder) {
    struct Case {
        const char* name;
        int turn, slope, tick, muted, skip;
        std::vector<std::string> expected;
    };
    // The sound step is expected at ticks 16 and 0 but not at 9, and not at 8 with the sound
    // muted. A turn alone selects drawTurned, while a slope of -300 selects the perspective
    // drawing.
    const Case cases[] = {
        {"flat, tick 16", 0, 0, 16, 0, 0, frameSteps("vrtMap::drawFlat", true, true)},
        {"turned, tick 9: no sound step", 700, 0, 9, 0, 0, frameSteps("vrtMap::drawTurned", false, true)},
        {"perspective, muted", 0, -300, 8, 1, 0, frameSteps("drawPerspective", false, true)},
        {"overlays skipped", 0, 0, 0, 0, 1, frameSteps("vrtMap::drawFlat", true, false)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewScene s;
        s.view.init(400, 300, 400, 300);
        ViewState::turn = c.turn;
        ViewState::slope = c.slope;
        calcViewProjection();
        ektClock.tick = c.tick;
        soundMuted = c.muted;
        skipOverlays = c.skip;
        // Drops the steps recorded during the set-up, so that the comparison covers drawGameFrame
        // alone.
        recordedSteps.clear();
        drawGameFrame();
        EXPECT_EQ(recordedSteps, c.expected);
        // The request to skip the overlays lasts for one frame: the frame that obeys it also
        // clears it.
        EXPECT_EQ(skipOverlays, 0);
        soundMuted = 0;
    }
}

TEST(GameFrame, APendingWorldChangeStopsTheFrameAfterTheUniverseStep) {
    ViewScene s;
    s.view.init(400, 300, 400, 300);
    world_open_pending = 1;
    // Serves as a probe. A complete frame clears this flag, so finding it still 1 shows that the
    // frame left early.
    skipOverlays = 1;
    ektClock.tick = 3;
    drawGameFrame();
    EXPECT_EQ(recordedSteps, (std::vector<std::string>{"aciQuant", "ektQuant"}));
    EXPECT_EQ(skipOverlays, 1);  // not even the end of the frame ran
}

TEST(GameFrame, WorldQuantOfANetworkRaceStepsRemoteUnitsAndTheGloryPlace) {
    ViewScene s;
    s.view.init(400, 300, 400, 300);
    net_game_on = 1;
    recordedSteps.clear();
    // Called without the surrounding frame, so the list holds the world steps alone. A network
    // game puts create_remote_units in front of them and leaves their order unchanged.
    worldQuant(gameObjectDispatcher);
    std::vector<std::string> expected = {"create_remote_units"};
    expected.insert(expected.end(), kWorldQuantSteps.begin(), kWorldQuantSteps.end());
    EXPECT_EQ(recordedSteps, expected);
    // The draw pass adds the check point in a network game.
    recordedSteps.clear();
    worldDraw(gameObjectDispatcher);
    EXPECT_EQ(recordedSteps, (std::vector<std::string>{"ActionDispatcher::draw_effect_bars", "compas_check_point",
                                                       "compas_tasks", "Compas::quant"}));
}

TEST(GameFrame, WorldQuantSetsTheFrameGlobals) {
    ViewScene s;
    s.view.init(400, 300, 400, 300);
    // The server clock runs at 256 ticks a second: 10002 * 256 / 1000 = 2560.512. The rounded 2561
    // less the shift of 61 gives the world time 2500; truncation would give 2499.
    fakeNow = 10002;  // 2560.512 server ticks, rounded 2561
    net_time_shift = 61;
    worldQuant(gameObjectDispatcher);
    EXPECT_EQ(net_world_time, 2500);
    // The flag is 0 for a plain flat view and becomes 1 for a turn or for perspective, each tried
    // on its own below.
    EXPECT_EQ(view_projected, 0);
    ViewState::turn = 1;
    worldQuant(gameObjectDispatcher);
    EXPECT_EQ(view_projected, 1);
    ViewState::turn = 0;
    ViewState::perspective = 1;
    worldQuant(gameObjectDispatcher);
    EXPECT_EQ(view_projected, 1);
    net_time_shift = 0;
}

TEST(GameFrame, FirstQuantListsThePlayersFormerVehiclesInTheVehiclesMenuAndANewOneInWorlds0To2) {
    struct Case {
        int world, players;
        int defaultEntries;
    };
    // A new vehicle is offered in worlds 0 to 2 while there is room: with 5 former vehicles one
    // entry is added, with 6 none. Worlds 3 and 9 get none whatever the count.
    const Case cases[] = {{0, 0, 1}, {2, 5, 1}, {1, 6, 0}, {3, 0, 0}, {9, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "world " << c.world << " players " << c.players);
        ViewScene s;
        s.view.init(400, 300, 400, 300);
        CurrentWorld = c.world;
        std::vector<std::unique_ptr<TovrelUnit>> units;
        std::vector<std::unique_ptr<ektTovrel>> drivers;
        // A rival between the former vehicles gets no entry, nor does another player's car of a network game
        // (first in, so last in list order).
        for (int i = -1; i <= c.players; ++i) {
            // Unit 0 of the vectors is the other player's car, so the unit made for i has index i
            // + 1. The rival at i = 1 takes one of the players + 1 places from 0 up, which leaves
            // exactly c.players former vehicles.
            units.push_back(std::make_unique<TovrelUnit>());
            drivers.push_back(std::make_unique<ektTovrel>());
            drivers.back()->kind = i == -1 ? EKT_NET_PLAYER : i == 1 ? 2 : EKT_FORMER_GAMER;
            units.back()->tovrel = drivers.back().get();
            actionDispatcher.connect(units.back().get());
        }
        // With no players the loop still makes one former vehicle, at i = 0. It is turned into a
        // rival here so that the count is really 0.
        if (c.players == 0) drivers[1]->kind = 2;
        // A one-shot flag: the first quant does the menu work, stores its time and clears the
        // flag, so the second quant below adds nothing.
        gameObjectDispatcher.firstQuantFlag = 1;
        fakeNow = 1000;  // 256 server ticks
        worldQuant(gameObjectDispatcher);
        EXPECT_EQ(gameObjectDispatcher.firstQuantFlag, 0);
        EXPECT_EQ(gameObjectDispatcher.firstQuantTime, 256);
        // Codes count up from 83001, newest first.
        int expectedCode = 83001;
        // The codes are given out from the last unit connected back to the first, hence the loop
        // from the end. The expected code moves on only at a former vehicle, so rivals and net
        // players leave no gaps.
        for (int i = static_cast<int>(units.size()) - 1; i >= 0; --i) {
            if (drivers[i]->kind == EKT_FORMER_GAMER) EXPECT_EQ(units[i]->netMenuCode, expectedCode++);
            else EXPECT_EQ(units[i]->netMenuCode, 0);
        }
        const auto entries = std::count(recordedSteps.begin(), recordedSteps.end(), "aciAddNetPlayerItem");
        EXPECT_EQ(entries, c.players + c.defaultEntries);
        // The second quant does none of it.
        recordedSteps.clear();
        worldQuant(gameObjectDispatcher);
        EXPECT_EQ(std::count(recordedSteps.begin(), recordedSteps.end(), "aciAddNetPlayerItem"), 0);
        // The units are freed at the end of this pass, so the dispatcher's list is emptied first;
        // otherwise it would keep pointers to them.
        actionDispatcher.count = 0;
        actionDispatcher.tail = nullptr;
    }
}

TEST(GameFrame, FirstQuantTestsTheTasksOnceWhenAnActiveSlotHoldsAGun) {
    struct Case {
        int worldOpen;
        std::vector<int> classes;  // device classes of the filled slots, -1 for an empty slot
        int tests;
    };
    // Class 0 is the one that triggers the test. The first case has two such devices behind an
    // empty slot and still expects a single test, so the search must pass over gaps and must not
    // count per device. The third shows that a closed world prevents it.
    const Case cases[] = {{1, {2, -1, 0, 0}, 1}, {1, {1, 2}, 0}, {0, {0}, 0}, {1, {}, 0}};
    for (const Case& c : cases) {
        ViewScene s;
        s.view.init(400, 300, 400, 300);
        world_is_open = c.worldOpen;
        std::vector<std::unique_ptr<StuffObject>> items;
        for (size_t i = 0; i < c.classes.size(); ++i) {
            if (c.classes[i] < 0) continue;
            items.push_back(std::make_unique<StuffObject>());
            items.back()->deviceClass = c.classes[i];
            // The slot index follows the class list and not the items made, so a -1 leaves a real
            // gap.
            actionDispatcher.activeItems[i] = items.back().get();
        }
        gameObjectDispatcher.firstQuantFlag = 1;
        worldQuant(gameObjectDispatcher);
        EXPECT_EQ(std::count(recordedSteps.begin(), recordedSteps.end(), "ektCheckTabuTasks"), c.tests);
        // The slots hold plain pointers to items that are freed when this pass ends.
        for (auto& item : actionDispatcher.activeItems) item = nullptr;
    }
}

TEST(GameFrame, PauseDrawsTheEscapeFrameAndThenNothing) {
    ViewScene s;
    s.view.init(400, 300, 400, 300);
    GameQuantRTO rto;
    // 1 is a pause that has been asked for: one more frame is drawn and counted, and the state
    // goes on to 2, in which nothing is drawn.
    pauseState = 1;
    EXPECT_EQ(rto.Quant(), 0);
    EXPECT_EQ(pauseState, 2);
    EXPECT_FALSE(recordedSteps.empty());  // still drawn
    EXPECT_EQ(frameCount, 1);
    recordedSteps.clear();
    rto.Quant();
    EXPECT_TRUE(recordedSteps.empty());  // nothing drawn while paused
    EXPECT_EQ(frameCount, 1);            // nor counted
    // A switch asked for while paused leaves the pause and is returned at once.
    pauseState = 2;
    // The pending identifier is looked at even in a pause. It ends the pause, is handed back once
    // and is cleared, all without drawing a frame.
    pendingRTOID = 8;
    EXPECT_EQ(rto.Quant(), 8);
    EXPECT_EQ(pauseState, 0);
    EXPECT_EQ(pendingRTOID, 0);
    EXPECT_TRUE(recordedSteps.empty());
}

TEST(GameFrame, ANetworkGameKeepsRunningWhilePaused) {
    ViewScene s;
    s.view.init(400, 300, 400, 300);
    GameQuantRTO rto;
    ASSERT_TRUE(fixtures::openQuietSocket(net_socket));  // connected: the frame's receive finds nothing
    net_game_on = 1;
    pauseState = 2;
    rto.Quant();
    // In a network game the state moves from 2 to 3 and the frame is still drawn, because the
    // other players do not stop.
    EXPECT_EQ(pauseState, 3);
    EXPECT_FALSE(recordedSteps.empty());
    net_socket.close();
}

TEST(GameFrame, ReturnsAndClearsThePendingIdentifier) {
    ViewScene s;
    s.view.init(400, 300, 400, 300);
    GameQuantRTO rto;
    EXPECT_EQ(rto.ID, 1);
    EXPECT_EQ(rto.Timer, 50);
    EXPECT_EQ(rto.NextID, -1);
    EXPECT_EQ(rto.Quant(), 0);
    pendingRTOID = 4;
    // The identifier is returned by one call and cleared, so the next call gives 0 again and the
    // switch is not asked for twice.
    EXPECT_EQ(rto.Quant(), 4);
    EXPECT_EQ(pendingRTOID, 0);
    EXPECT_EQ(rto.Quant(), 0);
}

TEST(GameFrame, FrameRateTextEveryFiftyFrames) {
    struct Case {
        int msPerFrame;
        const char* text;
    };
    // 50 frames in 2500 ms: 20 a second; in 800 ms: 62.5; in no measurable time the text counts 1 ms (the
    // clock's resolution), not a division by zero.
    const Case cases[] = {{50, "20.0"}, {16, "62.5"}, {0, "50000.0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.msPerFrame);
        ViewScene s;
        s.view.init(400, 300, 400, 300);
        GameQuantRTO rto;
        std::strcpy(fpsText, "");
        // A full redraw restarts both the frame count and the time measurement, which gives the 50
        // frames below a known starting point.
        fullRedraw = 1;
        rto.Quant();  // the full redraw restarts the count here
        EXPECT_EQ(frameCount, 0);
        EXPECT_EQ(fullRedraw, 0);
        EXPECT_EQ(fpsStart, fakeNow);
        // Set by hand so that the calls below are frames 1 to 50 of the measurement.
        fpsFrames = 0;
        for (int i = 1; i <= 49; ++i) {
            // The clock moves before each frame, so the measured time at the 50th frame is 50
            // times msPerFrame.
            fakeNow += c.msPerFrame;
            rto.Quant();
        }
        // After 49 frames the text must still be empty. The 50th writes it and starts the next
        // measurement from the current time.
        EXPECT_STREQ(fpsText, "");
        EXPECT_EQ(fpsFrames, 49);
        fakeNow += c.msPerFrame;
        rto.Quant();
        EXPECT_STREQ(fpsText, c.text);
        EXPECT_EQ(fpsFrames, 0);
        EXPECT_EQ(fpsStart, fakeNow);
        // The total count is separate from fpsFrames: it goes on to 50 while the other returns to
        // 0.
        EXPECT_EQ(frameCount, 50);
    }
}

// ---- Chat lines ----

TEST(GameFrame, ChatLinesStopAtTheFirstLineThirtySecondsOld) {
    // chatLinesToDraw gets its view, list and time as arguments, so the centre and half sizes are
    // filled in directly and no scene is needed.
    iGameMap view;
    view.xc = 400;
    view.yc = 300;
    view.xside = 380;
    view.yside = 250;
    struct Line {
        const char* text;
        int kind, age;
    };
    struct Case {
        const char* name;
        std::vector<Line> lines;  // oldest first
        std::vector<std::pair<std::string, int>> drawn;  // newest first: text and colour
    };
    // The kind picks the colour: 0 gives 254, 1 gives 255, 2 gives 159, 3 gives 175 and 7 gives
    // 223. A text that begins with "$:" gets 199 instead, and its prefix stays in the text. In the
    // third case "young" is not drawn although it is recent, because the walk from the newest line
    // stops at the first old one; 29999 ms still counts as fresh.
    const Case cases[] = {
        {"kinds and colours", {{"a", 0, 100}, {"b", 1, 90}, {"c", 2, 80}, {"d", 3, 70}, {"e", 7, 60}},
         {{"e", 223}, {"d", 175}, {"c", 159}, {"b", 255}, {"a", 254}}},
        {"at most five", {{"a", 0, 6}, {"b", 0, 5}, {"c", 0, 4}, {"d", 0, 3}, {"e", 0, 2}, {"$:f", 1, 1}},
         {{"$:f", 199}, {"e", 254}, {"d", 254}, {"c", 254}, {"b", 254}}},
        {"stop at an old line", {{"young", 0, 10}, {"old", 0, 30000}, {"new", 1, 29999}},
         {{"new", 255}}},
        {"a dollar without the colon", {{"$x", 2, 0}}, {{"$x", 159}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NetChatList list;  // owns its lines
        for (const Line& l : c.lines) {
            auto* m = new NetChatMessage;
            m->text = l.text;
            m->colour = l.kind;
            // The lines are stamped relative to the 50000 passed as the current time below, so the
            // age in the table is the age the function sees.
            m->time = 50000 - l.age;
            list.append(m);
        }
        list.showCount = 1;
        // Room for five lines, the largest number the function may return; the second case offers
        // six and expects the oldest to be left out.
        ChatLineDraw out[5];
        const int n = chatLinesToDraw(list, 50000, view, out);
        // An assertion that stops the test, because the loop below uses n to index the expected
        // lines.
        ASSERT_EQ(n, static_cast<int>(c.drawn.size()));
        // Line i (1-based) at y = (300 - 250 + 20) + 76 - 15.2 i, truncated: 130, 115, 100, 85, 70.
        const int ys[5] = {130, 115, 100, 85, 70};
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(out[i].text, c.drawn[i].first);
            EXPECT_EQ(out[i].colour, c.drawn[i].second);
            EXPECT_EQ(out[i].x, 100);
            EXPECT_EQ(out[i].y, ys[i]);
        }
    }
}

}  // namespace
