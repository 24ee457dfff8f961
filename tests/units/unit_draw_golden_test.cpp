// Golden frames of a vehicle's draw step: the model alone on land, and the model half sunk in water with the
// splash animation bending the picture over it and the water bursts it throws up while it moves. Also the
// players' names of a network game: which units ask for them and the screen clip put back afterwards.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fixtures/aci_picture_writer.h"
#include "fixtures/c3d_writer.h"
#include "fixtures/golden_frame.h"
#include "fixtures/model_files.h"
#include "core/current_world.h"
#include "game/effects/effects_env.h"
#include "core/game_random.h"
#include "world/effects/particle_objects.h"
#include "world/effects/particle_random.h"
#include "media/aci_font.h"
#include "network/net_connect.h"
#include "network/net_players.h"
#include "terrain/object_view_env.h"
#include "units/tovrel_unit.h"
#include "universe/ekt_actors.h"

namespace {

using effects_test::EffectsWorld;
using effects_test::FRAME_H;
using effects_test::FRAME_W;

constexpr int CAM_X = 1024, CAM_Y = 32;
constexpr int STRIPE_A = 96, STRIPE_B = 104;  // the background's two colours
constexpr int WATER_COLOURS = 32;             // drops and water-tinted pixels stay below this index

// Vertical stripes four pixels wide: any sideways bend of the picture shows as wavy edges.
uint8_t stripe(int x) { return static_cast<uint8_t>((x / 4) % 2 ? STRIPE_B : STRIPE_A); }

void paintBackground(fixtures::MemoryFrame& frame) {
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) frame.set(x, y, stripe(x));
}

// A 24 x 24 splash of 4 frames: frame k fetches each pixel of row r from k + 2 + round(2 sin(r + k)) columns
// to its right (0 to 6 columns), so the stripes under it run in waves that move from frame to frame.
constexpr int SPLASH = 24, SPLASH_BASE = 64, SPLASH_FRAMES = 4;
std::vector<int16_t> splashSteps() {
    std::vector<int16_t> steps;
    for (int k = 0; k < SPLASH_FRAMES; ++k) {
        int previous = 0;
        for (int r = 0; r < SPLASH; ++r)
            for (int c = 0; c < SPLASH; ++c) {
                const int shift = k + 2 + static_cast<int>(std::lround(2 * std::sin(r + k)));
                const int at = r * SPLASH_BASE + c + shift;
                steps.push_back(static_cast<int16_t>(at - previous));
                previous = at;
            }
    }
    return steps;
}

// The unit as the motion step leaves it for drawing: a 40-unit cube at the view centre at height 60, drawn at a
// quarter of its size (a 20 x 20 top face at screen 38..57), upright, driven by the computer.
struct DrawScene {
    object_test::ViewGuard guard;
    EffectsWorld env;
    fixtures::ModelFiles files;
    TovrelUnit unit;
    ektTovrel vehicle;

    // water: 0 none, 1 left of the centre (the top face's left half under the surface), 2 everywhere.
    explicit DrawScene(int water) {
        env.world.fill(50, 1 << 3);
        if (water == 2) {
            env.world.fill(10, 0);
        } else if (water == 1) {
            for (int x = CAM_X - 40; x < CAM_X; ++x)
                for (int y = 0; y < env.world.rows(); ++y) env.world.voxel(x, y, 10, 0);
        }
        // The surface 80 above the base puts the top face under it where there is water.
        if (water) env.world.waterLevel(80);
        env.writeFile("splash.def", fixtures::mssBytes(SPLASH_FRAMES, SPLASH, SPLASH, SPLASH_BASE, 0, splashSteps()));
        fixtures::GameListSpec spec;
        spec.effectPools[POOL_SPLASH_30] = 4;
        spec.deformSets = {"splash.def"};
        env.init(spec);
        gameRandomState = 83;
        particleRandomState = 8383;

        fixtures::M3DFile cube;
        cube.body = fixtures::cubeModel(40);
        cube.bound = fixtures::cubeBound(40);
        cube.xmax = cube.ymax = cube.zmax = 40;
        cube.rmax = 70;
        cube.colorOffset = 160;
        cube.colorShift = 3;
        files.load(unit, "cube.m3d", cube, 256);
        unit.ID = ID_TOVREL;
        unit.Status = STATUS_COMPUTER_DRIVEN;
        unit.x = CAM_X;
        unit.y = CAM_Y;
        unit.z = 60;
        unit.BaseObject::radius = 14;
        unit.radius_real = 14;
        unit.screen_x = FRAME_W / 2;
        unit.screen_y = FRAME_H / 2;
        unit.scale = 0.25;
        // The placement's orientation at heading 0: rows (0, 1, 0), (1, 0, 0), (0, 0, 1).
        unit.A_l2g = unit.A_g2l = Matrix33(0, 1, 0, 1, 0, 0, 0, 0, 1);
        unit.draw_matrix = Matrix33(0, 0.25, 0, 0.25, 0, 0, 0, 0, 0.25);
        unit.draw_mode = 1;
        unit.deformSet = &effectDispatcher.deformSets[0];
        unit.tovrel = &vehicle;
        CurrentWorld = 5;
    }
    ~DrawScene() {
        unit.free_models();
        CurrentWorld = -1;
    }

    // One game frame: the picture, the unit's draw step, then the effects' step and draw.
    void frame() {
        paintBackground(env.frame);
        unit.dynamicState = 0;
        unit.DrawQuant();
        env.frameStep();
    }
    int count(int lo, int hi) const {
        int n = 0;
        for (uint8_t p : env.frame.data()) n += p >= lo && p < hi;
        return n;
    }
};

}  // namespace

// On land the unit is its model and nothing else: no splash, no burst even while it moves.
TEST(UnitDrawGolden, UnitOnLand) {
    DrawScene s(0);
    s.unit.speed = 20;
    for (int n = 0; n < 3; ++n) s.frame();
    EXPECT_EQ(s.unit.dynamicState & 0x30, 0x20);
    EXPECT_EQ(s.unit.deformFrame, 0);
    EXPECT_EQ(effectDispatcher.count, 0);
    // Outside the top face every pixel is the background's.
    for (int x = 0; x < FRAME_W; ++x) EXPECT_EQ(s.env.frame.at(x, 10), stripe(x)) << x;
    EXPECT_EQ(s.count(0, WATER_COLOURS), 0);
    fixtures::expectGoldenFrame("units", "unit_on_land", FRAME_W, FRAME_H, s.env.frame.data());
}

// Half sunk in water and moving: the model, the splash over it (the third of its four frames after three
// frames) and the drops of the bursts of the three frames.
TEST(UnitDrawGolden, MovingUnitHalfInWaterWithSplashAndBursts) {
    DrawScene s(1);
    s.unit.speed = 20;
    for (int n = 0; n < 3; ++n) s.frame();
    EXPECT_EQ(s.unit.dynamicState & 0x30, 0x30);
    // Three frames drawn, each advancing by one frame of 24 x 24.
    EXPECT_EQ(s.unit.deformFrame, 3 * SPLASH * SPLASH);
    EXPECT_EQ(effectDispatcher.count, 3);  // one burst a frame
    // Rows far above and below the splash keep the stripes; inside it they are bent.
    for (int x = 0; x < FRAME_W; ++x) EXPECT_EQ(s.env.frame.at(x, 5), stripe(x)) << x;
    int bent = 0;
    for (int y = 36; y < 60; ++y)
        for (int x = 36; x < 60; ++x) {
            const uint8_t p = s.env.frame.at(x, y);
            bent += (p == STRIPE_A || p == STRIPE_B) && p != stripe(x);
        }
    EXPECT_GT(bent, 20);
    EXPECT_GT(s.count(1, WATER_COLOURS), 0);  // drops (colours 5 to 28) and the sunk half of the model
    fixtures::expectGoldenFrame("units", "unit_half_in_water_splash_and_bursts", FRAME_W, FRAME_H,
                                s.env.frame.data());
}

// At rest in water: the splash plays and restarts, but no burst starts. The counter reports done once it stands
// at the last frame, so the set's last frame is never shown: frames 1, 2, 3, 1, 2, 3, ...
TEST(UnitDrawGolden, UnitAtRestInWaterSplashesWithoutBursts) {
    DrawScene s(1);
    s.unit.speed = 0;
    for (int n = 0; n < SPLASH_FRAMES - 1; ++n) s.frame();
    EXPECT_EQ(s.unit.deformFrame, 3 * SPLASH * SPLASH);  // at the last frame: done
    s.frame();  // restarted at 0 and advanced by one frame
    EXPECT_EQ(s.unit.deformFrame, SPLASH * SPLASH);
    EXPECT_EQ(effectDispatcher.count, 0);
    // Out of the water the counter stands still.
    s.env.world.fill(50, 1 << 3);
    s.frame();
    EXPECT_EQ(s.unit.dynamicState & 0x10, 0);
    EXPECT_EQ(s.unit.deformFrame, SPLASH * SPLASH);
}

// In a network game every unit but the own one writes the names of the players driving its universe vehicle
// (set names only); the screen's clip is widened for each text and put back. The text output is the interface's.
TEST(UnitDrawGolden, PlayerNamesOfANetworkGame) {
    DrawScene s(0);
    // The names are written with colour font 0: here every glyph a 2 by 2 block of intensity 4.
    fixtures::AciFontArt art;
    art.width = art.height = 2;
    art.glyphs.assign(256, {"44", "44"});
    const std::vector<uint8_t> fontFile = fixtures::encodeAciFont(art);
    aciFont font;
    EXPECT_TRUE(font.read(fontFile.data(), fontFile.size(), "cfont00.bml"));
    font.flags = ACI_FONT_COLOUR;
    font.calc_offs();
    aciFntTableC[0] = &font;
    ektTovrel other;
    net_player_list = {NetPlayer{1, 1, "", &s.vehicle}, NetPlayer{2, 1, "Fly", &s.vehicle},
                       NetPlayer{3, 1, "Bee", &other}, NetPlayer{4, 1, "Ant", &s.vehicle}};
    EXPECT_EQ(s.unit.draw_player_names(), 0);  // single play
    net_game_on = 1;
    xgrScreen.set_clip(10, 12, 30, 40);
    EXPECT_EQ(s.unit.draw_player_names(), 2);
    int l, t, r, b;
    xgrScreen.get_clip(&l, &t, &r, &b);
    EXPECT_EQ(l, 10);
    EXPECT_EQ(t, 12);
    EXPECT_EQ(r, 30);
    EXPECT_EQ(b, 40);
    s.unit.Status = STATUS_DRIVEN_HERE;  // the own unit
    EXPECT_EQ(s.unit.draw_player_names(), 0);
    s.unit.Status = STATUS_COMPUTER_DRIVEN;
    s.unit.tovrel = nullptr;
    EXPECT_EQ(s.unit.draw_player_names(), 0);
    net_player_list.clear();
    net_game_on = 0;
    aciFntTableC[0] = nullptr;
}

// The own unit: wholly under water it loses a unit of oxygen a frame and throws a burst while it moves; with a
// part above the surface it breathes (+10 up to the maximum - 10) and throws none.
TEST(UnitDrawGolden, OwnUnitUnderWaterBreathesOutAndSplashes) {
    {
        DrawScene s(2);
        s.unit.Status = STATUS_DRIVEN_HERE;
        s.unit.oxygenMax = 100;
        s.unit.oxygen = 50;
        s.unit.speed = 20;
        for (int n = 0; n < 2; ++n) s.frame();
        EXPECT_EQ(s.unit.dynamicState & 0x30, 0x10);
        EXPECT_EQ(s.unit.oxygen, 48);
        EXPECT_EQ(effectDispatcher.count, 2);
        s.unit.speed = 0;
        s.frame();
        EXPECT_EQ(s.unit.oxygen, 47);
        EXPECT_EQ(effectDispatcher.count, 2);  // at rest: no new burst (the first ones still play)
    }
    DrawScene half(1);
    half.unit.Status = STATUS_DRIVEN_HERE;
    half.unit.oxygenMax = 100;
    half.unit.oxygen = 50;
    half.unit.speed = 20;
    half.frame();
    EXPECT_EQ(half.unit.dynamicState & 0x30, 0x30);
    EXPECT_EQ(half.unit.oxygen, 60);
    EXPECT_EQ(effectDispatcher.count, 0);
}
