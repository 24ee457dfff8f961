// World quant: the visibility test, the far-to-near draw list and the draw pass.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/world_builder.h"
#include "game/view/game_view_env.h"
#include "core/view_state.h"
#include "terrain/net_state.h"
#include "terrain/object.h"
#include "game/objects/world_quant.h"

using namespace game_view_test;

namespace {

// An object that tests its visibility in its step and records its draw.
class Recorder : public BaseObject {
public:
    std::string name;
    Recorder(const char* n, int px, int py, int pz, int r = 0) : name(n) {
        x = px;
        y = py;
        z = pz;
        radius = r;
    }
    void Quant() override { check_visible(); }
    void DrawQuant() override { recordStep(name.c_str()); }
};

// An 800x600 game view on a 2048-row map, camera at (1000, 1000), zoom 800.
struct Scene {
    FrameGuard guard;
    fixtures::WorldBuilder world{11};
    iGameMap view;
    Scene(int turn = 0, int slope = 0, int cameraX = 1000) {
        iGameMapPtr = &view;
        ViewState::cameraX = cameraX;
        ViewState::cameraY = 1000;
        view.init(400, 300, 400, 300);
        ViewState::turn = turn;
        ViewState::slope = slope;
        calcViewProjection();
    }
};

TEST(WorldQuant, VisibilityTable) {
    struct Case {
        const char* name;
        int turn, slope, cameraX;
        int x, y, radius;
        int visible;
    };
    const Case cases[] = {
        {"flat, inside by one", 0, 0, 1000, 1399, 1000, 0, 1},
        {"flat, on the half width", 0, 0, 1000, 1400, 1000, 0, 0},
        {"flat, widened by twice the radius", 0, 0, 1000, 1419, 1000, 10, 1},
        {"flat, just past the widened edge", 0, 0, 1000, 1420, 1000, 10, 0},
        {"flat, above the top", 0, 0, 1000, 1000, 700, 0, 0},
        {"flat, below by one inside", 0, 0, 1000, 1000, 1299, 0, 1},
        {"flat, across the map's seam", 0, 0, 10, 2047 - 300, 1000, 0, 1},
        // Turned by 45 degrees, (300, 300) lies 424 pixels down the screen.
        {"turned, radius 62 short", 512, 0, 1000, 1300, 1300, 62, 0},
        {"turned, radius 63 reaches", 512, 0, 1000, 1300, 1300, 63, 1},
        // Perspective, quarter turn, slope -400: dx = 1024 is not wrapped and lies behind the camera; dx = 1025
        // wraps to -1023 and lies in front, 389 pixels from the centre row.
        {"perspective, 1024 away is behind", 1024, -400, 0, 1024, 1000, 100, 0},
        {"perspective, behind whatever the radius", 1024, -400, 0, 1024, 1000, 100000, 0},
        {"perspective, 1025 away wraps in front", 1024, -400, 0, 1025, 1000, 100, 1},
        {"perspective, in front but too small", 1024, -400, 0, 1025, 1000, 40, 0},
        {"perspective, at the camera point", 0, -400, 1000, 1000, 1000, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s(c.turn, c.slope, c.cameraX);
        Recorder o("o", c.x, c.y, 0, c.radius);
        o.Visibility = 1 - c.visible;
        o.check_visible();
        EXPECT_EQ(o.Visibility, c.visible);
    }
}

// A vehicle's copy that a received motion state placed anew is tested for view by the same rule.
TEST(WorldQuant, ACopyPlacedByTheNetworkIsTestedForView) {
    Scene s;
    ASSERT_TRUE(netStateVisibilityCheck);
    Object o;
    o.y = 1000;
    o.radius = 0;
    for (const auto& [x, visible] : {std::pair{1000, 1}, std::pair{1600, 0}}) {
        o.x = x;
        o.Visibility = 1 - visible;
        netStateVisibilityCheck(o);
        EXPECT_EQ(o.Visibility, visible) << x;
    }
}

TEST(WorldQuant, DrawListRunsFarthestFirstAndKeepsTiesInListOrder) {
    Scene s;
    // Flat view: the camera stands at height 512 over (1000, 1000).
    Recorder a("a", 1000, 1000, 0);     // 512^2
    Recorder b("b", 1010, 1000, 0);     // 512^2 + 100
    Recorder c("c", 1000, 1010, 0);     // the same as b
    Recorder d("d", 1000, 1000, 600);   // above the camera: -88^2
    Recorder hidden("hidden", 1600, 1000, 0);
    for (Recorder* o : {&a, &b, &c, &d, &hidden}) debrisList.Connect(o);
    worldQuant(gameObjectDispatcher);
    EXPECT_EQ(b.cameraDistance, 262244);
    EXPECT_EQ(d.cameraDistance, -7744);
    EXPECT_EQ(hidden.Visibility, 0);
    recordedSteps.clear();
    worldDraw(gameObjectDispatcher);
    // c and b tie: newest first, as the all-objects list has them.
    EXPECT_EQ(recordedSteps, (std::vector<std::string>{"c", "b", "a", "d", "ActionDispatcher::draw_effect_bars",
                                                       "compas_tasks", "Compas::quant"}));
    // The links run both ways.
    EXPECT_EQ(gameObjectDispatcher.drawHead, &c);
    EXPECT_EQ(a.drawPrev, &b);
    EXPECT_EQ(d.drawNext, nullptr);
}

TEST(WorldQuant, PerspectiveDistancesAreTakenFromTheRaisedCameraBehindTheView) {
    // Slope -400, focus 512: the camera stands 295 rows behind the centre and 419 above the ground.
    Scene s(0, -400);
    // e and g stand under the camera, at the screen's lower edge (361 pixels down): their radius brings them in.
    Recorder e("e", 1000, 1295, 419, 100);  // the camera point itself: 0
    Recorder f("f", 1000, 1000, 0);         // 295^2 + 419^2
    Recorder g("g", 1000, 1295, 500, 100);  // above it: -81^2
    for (Recorder* o : {&g, &e, &f}) debrisList.Connect(o);
    worldQuant(gameObjectDispatcher);
    EXPECT_EQ(e.cameraDistance, 0);
    EXPECT_EQ(f.cameraDistance, 262586);
    EXPECT_EQ(g.cameraDistance, -6561);
    recordedSteps.clear();
    worldDraw(gameObjectDispatcher);
    EXPECT_EQ(std::vector<std::string>(recordedSteps.begin(), recordedSteps.begin() + 3),
              (std::vector<std::string>{"f", "e", "g"}));
}

TEST(WorldQuant, NoVisibleObjectStillDrawsTheBarsAndTheCompass) {
    Scene s;
    Recorder far("far", 1000, 1900, 0);
    debrisList.Connect(&far);
    worldQuant(gameObjectDispatcher);
    recordedSteps.clear();
    worldDraw(gameObjectDispatcher);
    EXPECT_EQ(gameObjectDispatcher.drawHead, nullptr);
    EXPECT_EQ(recordedSteps,
              (std::vector<std::string>{"ActionDispatcher::draw_effect_bars", "compas_tasks", "Compas::quant"}));
}

TEST(WorldQuant, TheDrawListIsRebuiltEveryQuant) {
    Scene s;
    Recorder a("a", 1000, 1000, 0);
    Recorder b("b", 1100, 1000, 0);
    debrisList.Connect(&a);
    debrisList.Connect(&b);
    worldQuant(gameObjectDispatcher);
    b.x = 1900;  // leaves the view
    worldQuant(gameObjectDispatcher);
    recordedSteps.clear();
    worldDraw(gameObjectDispatcher);
    EXPECT_EQ(recordedSteps.front(), "a");
    EXPECT_EQ(recordedSteps[1], "ActionDispatcher::draw_effect_bars");
    EXPECT_EQ(a.drawNext, nullptr);
    EXPECT_EQ(a.drawPrev, nullptr);
}

}  // namespace
