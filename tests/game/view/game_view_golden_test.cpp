// Golden frames of one whole game frame: a small ramp world with a few models, seen flat, turned and in
// perspective, checked as golden pictures under tests/game/golden/ (see fixtures/golden_frame.h).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/golden_frame.h"
#include "fixtures/memory_frame.h"
#include "fixtures/model_files.h"
#include "game/view/game_view_env.h"
#include "terrain/map_geometry.h"
#include "core/view_state.h"
#include "terrain/render_golden.h"
#include "terrain/object.h"

using namespace game_view_test;
using namespace fixtures;

namespace {

constexpr int W = 320, H = 240;

void checkGoldenBmp(const std::string& name, const fixtures::MemoryFrame& frame) {
    fixtures::expectGoldenFrame("game", name, frame.width(), frame.height(), frame.data());
}

// A model object that places itself on the screen in its step as the view projects it, then tests its visibility.
class ModelObject : public Object {
public:
    // With an inverse scale of 1 a model unit covers a quarter of a pixel.
    double size = 0.25;  // drawing scale at the view's unit zoom
    double heading = 0;  // radians

    // Projects the object for the current view. The order matters: the screen position and the
    // zoom factor come first, the scale, matrix and radius are derived from them, and
    // check_visible runs last so that it sees the values of this frame.
    void Quant() override {
        using namespace ViewState;
        const Matrix33 turnAbout(std::cos(heading), -std::sin(heading), 0, std::sin(heading), std::cos(heading), 0,
                                 0, 0, 1);
        A_l2g = turnAbout;
        // The transpose of a pure rotation is its inverse, so no general matrix inversion is
        // needed.
        A_g2l = turnAbout.transposed();
        double k = invScale;
        // Perspective is tested before the turn because a perspective view can be turned as well,
        // as the golden view with turn 300 and slope -350 is.
        if (perspective) {
            map_to_screen_perspective(x, y, z, screen_x, screen_y);
            const Matrix33& M = rotation;
            const double dx = wrapDX(x - cameraX), dy = wrapDY(y - cameraY);
            // Focus divided by depth. The depth is the third row of the rotation applied to the
            // ground offset, plus the current focus; the object's height is left out of it. At the
            // camera point the offset is zero and k is focusReal / currentFocus, which is 1 at
            // zoom 320 in this scene.
            k = focusReal / (M(2, 0) * dx + M(2, 1) * dy + currentFocus);
        } else if (turn) {
            map_to_screen_rotated(x, y, screen_x, screen_y);
        } else {
            map_to_screen_flat(x, y, z, screen_x, screen_y);
        }
        scale = size * k;
        draw_matrix = rotation * A_l2g;
        // Scales the nine elements in place, so the matrix carries the rotation and the size
        // together.
        for (int i = 0; i < 9; ++i) draw_matrix[i] *= scale;
        // At zoom 320 in the flat view the scale is 0.25 and the radius 20 + 2 = 22; at zoom 480
        // it is 13 + 2 = 15.
        radius_real = static_cast<int>(std::lround(80 * scale)) + 2;
        check_visible();
    }
};

struct Scene {
    // Declared first, so the globals are reset before the world and the view are built, and the
    // guard is destroyed after them.
    FrameGuard guard;
    render_test::RenderWorld world{8};
    fixtures::MemoryFrame frame{W, H, 0};
    fixtures::ModelFiles files;
    Object cube, tetra;
    iGameMap view;
    std::vector<std::unique_ptr<ModelObject>> objects;

    Scene() {
        world.build(render_test::WorldKind::Ramps);
        files.load(cube, "cube.m3d", [] {
            M3DFile f;
            f.body = cubeModel(40);
            f.bound = cubeBound(40);
            f.xmax = f.ymax = f.zmax = 40;
            // The distance from the centre to a corner, rounded up: 40 times the square root of 3
            // is 69.3. The 87 of the tetrahedron comes from 50 in the same way.
            f.rmax = 70;
            return f;
        }(), 256);
        M3DFile t = tetrahedronFile(50);
        t.xmax = t.ymax = t.zmax = 50;
        t.rmax = 87;
        t.colorOffset = 144;
        t.colorShift = 3;
        files.load(tetra, "tetra.m3d", t, 256);
        commonParameters.SHADOWDEEP_3D = 0;  // no cast shadows: the frame shows the view and the draw order
        commonParameters.dz_between_water_and_mask_levels = 0;
        // The camera point has to be set before view.init, whose reset keeps a point that is
        // already set and otherwise moves the camera to a default one.
        ViewState::cameraX = 1000;
        ViewState::cameraY = 128;
        iGameMapPtr = &view;
        // Half sizes of 160 and 120 round the middle of the frame make the view cover the whole
        // 320x240 picture.
        view.init(W / 2, H / 2, W / 2, H / 2);
        add(cube, 1000, 128, 200, 0.0);
        add(tetra, 1060, 150, 210, 0.5);
        add(cube, 940, 95, 190, 0.8);
        add(tetra, 1015, 70, 220, 2.0);
        add(cube, 1030, 135, 230, 0.3);  // in front of the first cube in every view
    }
    ~Scene() {
        // The debris list holds plain pointers to these objects, so they have to leave it before
        // the vector frees them.
        for (auto& o : objects) debrisList.Disconnect(o.get());
        cube.free_models();
        tetra.free_models();
    }
    void add(const Object& model, int x, int y, int z, double heading) {
        auto o = std::make_unique<ModelObject>();
        o->copy_state(model);
        o->ID = ID_ITEM;
        o->x = x;
        o->y = y;
        o->z = z;
        o->radius = 20;
        o->heading = heading;
        o->draw_mode = 1;
        debrisList.Connect(o.get());
        // Moving the unique_ptr does not move the object, so the address given to the debris list
        // stays valid.
        objects.push_back(std::move(o));
    }
};

struct GoldenView {
    const char* name;
    int turn, slope, zoom;
};

class GameViewGolden : public testing::TestWithParam<GoldenView> {};

TEST_P(GameViewGolden, WholeFrame) {
    const GoldenView& g = GetParam();
    Scene s;
    // The view is set after the scene is built because view.init resets turn, slope and zoom.
    // calcViewProjection then derives the projection from them.
    ViewState::turn = g.turn;
    ViewState::slope = g.slope;
    ViewState::zoom = g.zoom;
    calcViewProjection();
    skipOverlays = 1;
    drawGameFrame();
    // Counts the draw list as well as comparing the picture, so that a model wrongly dropped by
    // the visibility test shows up as a number and not just as a changed image.
    int drawn = 0;
    for (BaseObject* p = gameObjectDispatcher.drawHead; p; p = p->drawNext) ++drawn;
    EXPECT_EQ(drawn, 5);
    checkGoldenBmp(std::string("game_frame_") + g.name, s.frame);
}

INSTANTIATE_TEST_SUITE_P(Views, GameViewGolden,
                         testing::Values(GoldenView{"flat", 0, 0, 320}, GoldenView{"flat_zoomed_out", 0, 0, 480},
                                         GoldenView{"turned", 700, 0, 320},
                                         GoldenView{"perspective", 300, -350, 320}),
                         [](const testing::TestParamInfo<GoldenView>& info) { return std::string(info.param.name); });

}  // namespace
