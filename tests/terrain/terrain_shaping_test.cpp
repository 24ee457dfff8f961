// Tests of terrain shaping under a model: a cube drawn in map orientation dents two-level cells and presses the
// ground under it, checked against heights and attributes worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>

#include "terrain/common_params.h"
#include "fixtures/c3d_writer.h"
#include "fixtures/model_files.h"
#include "fixtures/world_builder.h"
#include "core/view_state.h"
#include "object_view_env.h"
#include "terrain/object.h"
#include "terrain/vmap.h"
#include "terrain/terrain_shaping.h"
#include "terrain/destruction_option.h"
#include "terrain/map_process_keys.h"

using namespace fixtures;
using object_test::ViewGuard;

namespace {

constexpr int X = 1000, Y = 32;
// The cube (half side 40) at a quarter of its size with radius 14: a 32-cell buffer centred on cell 16, whose
// top face covers cells 6..25 on both axes, so map columns and rows X - 10 .. X + 9 (Y likewise). Heights in the
// buffer grow downward from the centre at 30: the top face lies at 30 - 40 * 32 / 128 = 20; the rasteriser's
// interpolation across the face gives 21 in some cells (on the diagonals of its two triangles), never at the
// cells (X - 10 .. X - 7, Y) and (X - 10, Y - 10) that the exact checks use.
constexpr int FOOT_LO = -10, FOOT_HI = 9;
constexpr int KEEP = 0x7B;  // attribute bits that shadow regeneration leaves alone

struct CubeModel {
    ModelFiles files;
    Object model;
    CubeModel() {
        M3DFile c;
        c.body = cubeModel(40);
        c.bound = cubeBound(40);
        c.xmax = c.ymax = c.zmax = 40;
        c.rmax = 70;
        files.load(model, "cube.m3d", c, 256);
    }
    ~CubeModel() { model.free_models(); }
};

// Plays of the dent sound and the pan of the last one, through a sound link that only counts them.
int dentPlays = 0;
int dentPan = 0;
struct DentSound {
    DentSound() {
        dentPlays = 0;
        dentPan = 0;
        terrainDentSound = [](int pan) {
            ++dentPlays;
            dentPan = pan;
        };
    }
};

struct Shaping : ::testing::Test {
    DentSound sound;
    ViewGuard guard;
    CubeModel cube;
    WorldBuilder world{6};
    Object o;

    void SetUp() override {
        std::fill(TerrainDestroyLevel, TerrainDestroyLevel + 8, 0);
        world.fill(100, 1 << 3);
        o.copy_state(cube.model);
        o.ID = ID_TOVREL;
        o.x = X;
        o.y = Y;
        o.z = 70;  // pressing target: 70 + 30 - 20 = 80
        o.radius = 14;
        o.scale = 0.25;
        // Heading 0 as placement leaves it: the y row negated (a reflection), so the model shows its outer side.
        o.A_l2g = Matrix33(1, 0, 0, 0, -1, 0, 0, 0, 1);
        o.A_g2l = o.A_l2g;
        o.analysis_off = 0;
        o.crot_rig_counter = 0;
        o.dynamicState = 1;
        commonParameters.ground_pressing_z_offset = 0;
    }
    void TearDown() override {
        o.n_models = 0;
        o.models = nullptr;
        o.model = nullptr;
        o.bound = nullptr;
        o.wheels = nullptr;
        o.n_wheels = 0;
        o.debris_models = o.debris_bounds = nullptr;
        o.n_debris = 0;
    }
    bool anyRowChanged() const {
        return std::any_of(vMap->rowChanged.begin(), vMap->rowChanged.end(), [](uint8_t v) { return v != 0; });
    }
};

TEST_F(Shaping, DentCollapsesBridgeCellsUnderTheFootprintOnly) {
    world.twoLevel(X - 4, Y, 60, 120, 5, 1, 1);
    world.twoLevel(X + FOOT_LO, Y + FOOT_LO, 30, 150, 5, 1, 1);  // the footprint's corner cell
    world.twoLevel(X + 20, Y, 60, 120, 5, 1, 1);                  // outside
    world.twoLevel(X - 4, Y + 12, 60, 120, 5, 1, 1);              // outside (row)
    ViewState::cameraX = 2040;  // the shorter way to the vehicle runs over the map's seam: 8 + 1000
    o.dent_terrain();

    // Upper level := (lower + next pair's even height) / 2, bit 0x40 cleared in both columns.
    EXPECT_EQ(world.height(X - 3, Y), (60 + 100) / 2);
    EXPECT_EQ(world.height(X - 4, Y), 60);
    EXPECT_EQ(world.attr(X - 4, Y) & ATTR_DOUBLE_LEVEL, 0);
    EXPECT_EQ(world.attr(X - 3, Y) & ATTR_DOUBLE_LEVEL, 0);
    EXPECT_EQ(world.height(X - 9, Y - 10), 65);
    EXPECT_EQ(world.attr(X - 10, Y - 10) & ATTR_DOUBLE_LEVEL, 0);
    // Cells beyond the footprint keep their bridge.
    EXPECT_EQ(world.height(X + 21, Y), 120);
    EXPECT_NE(world.attr(X + 20, Y) & ATTR_DOUBLE_LEVEL, 0);
    EXPECT_EQ(world.height(X - 3, Y + 12), 120);
    EXPECT_NE(world.attr(X - 4, Y + 12) & ATTR_DOUBLE_LEVEL, 0);
    // The changed rows are kept for the terrain-change file; the sound plays once, panned toward the vehicle.
    EXPECT_EQ(vMap->rowChanged[Y], 1);
    EXPECT_EQ(dentPlays, 1);
    EXPECT_EQ(dentPan, 1008);
}

TEST_F(Shaping, DentOnSingleLevelGroundChangesNothing) {
    o.dent_terrain();
    for (int y = Y - 12; y <= Y + 12; ++y)
        for (int x = X - 12; x <= X + 12; ++x) {
            ASSERT_EQ(world.height(x, y), 100) << x << "," << y;
            ASSERT_EQ(world.attr(x, y) & KEEP, 1 << 3);
        }
    EXPECT_FALSE(anyRowChanged());
    EXPECT_EQ(dentPlays, 0);
}

TEST_F(Shaping, DentSkipsRowsNotLoaded) {
    world.twoLevel(X - 4, Y, 60, 120, 5, 1, 1);
    world.twoLevel(X - 4, Y + 1, 60, 120, 5, 1, 1);
    world.unload(Y);
    o.dent_terrain();
    EXPECT_EQ(world.height(X - 3, Y), 120);  // the row's bytes are untouched while it is out of the cache
    EXPECT_NE(world.attr(X - 4, Y) & ATTR_DOUBLE_LEVEL, 0);
    EXPECT_EQ(world.height(X - 3, Y + 1), 80);
    EXPECT_EQ(world.attr(X - 4, Y + 1) & ATTR_DOUBLE_LEVEL, 0);
}

TEST_F(Shaping, PressLowersDestructibleSingleLevelGroundToTheTarget) {
    struct Case {
        int level, z, ground, expected;
    } cases[] = {
        {10, 70, 100, 100},   // protected type stays
        {11, 70, 100, 80},    // 70 + 30 - 20
        {11, 70, 60, 60},     // already below the target
        {11, -30, 100, 0},    // target -20 floors at 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level * 1000 + c.z);
        world.fill(c.ground, 1 << 3);
        TerrainDestroyLevel[1] = static_cast<uint8_t>(c.level);
        o.z = c.z;
        o.move_terrain();
        for (int d : {-10, -9, -8, -7})
            EXPECT_EQ(world.height(X + d, Y), c.expected) << d;
        EXPECT_EQ(world.height(X + FOOT_LO, Y + FOOT_LO), c.expected);
        // Every other cell of the footprint: the target or one below it where the face reads 21.
        for (int y = Y + FOOT_LO; y <= Y + FOOT_HI; ++y)
            for (int x = X + FOOT_LO; x <= X + FOOT_HI; ++x) {
                const int h = world.height(x, y);
                ASSERT_TRUE(h == c.expected || (c.expected == 80 && h == 79)) << x << "," << y << ": " << h;
            }
        // The pairs just outside the footprint keep their height.
        EXPECT_EQ(world.height(X + FOOT_LO - 1, Y), c.ground);
        EXPECT_EQ(world.height(X + FOOT_HI + 1, Y), c.ground);
        EXPECT_EQ(world.height(X, Y + FOOT_HI + 1), c.ground);
    }
}

TEST_F(Shaping, PressDoesNothingWithoutContactOrWhileStopped) {
    TerrainDestroyLevel[1] = 11;
    o.dynamicState = 0x30;  // drawn, but no contact bit
    o.move_terrain();
    EXPECT_EQ(world.height(X - 8, Y), 100);
    o.dynamicState = 4;
    o.crot_rig_counter = 3;
    o.move_terrain();
    EXPECT_EQ(world.height(X - 8, Y), 100);
    o.crot_rig_counter = 0;
    o.analysis_off = 1;
    o.move_terrain();
    EXPECT_EQ(world.height(X - 8, Y), 100);
    o.analysis_off = 0;
    o.move_terrain();
    EXPECT_EQ(world.height(X - 8, Y), 80);
    EXPECT_EQ(vMap->rowChanged[Y], 1);
    EXPECT_EQ(dentPlays, 0);  // pressing is silent
}

TEST_F(Shaping, PressOnTwoLevelCells) {
    // Target 80 at every cell; both levels of type 1 unless said.
    struct Case {
        const char* what;
        int lower, upper, upperLevel;
        int lowerAfter, upperAfter;
        bool doubleAfter;
    } cases[] = {
        {"limit 20 + 48 below the target: upper pressed", 20, 120, 11, 20, 80, true},
        {"gap of 140: limit 10 + 110 = 120, target 80 below 105, lower below: stays", 10, 150, 11, 10, 150, true},
        {"limit 88, target 80 >= 73: collapsed onto the next pair's 100", 40, 120, 11, 40, (40 + 100) / 2, false},
        {"lower above target: both pressed, bridge stays", 90, 200, 11, 80, 80, true},
        {"target not below the upper level", 20, 70, 11, 20, 70, true},
        {"upper level protected", 20, 120, 10, 20, 120, true},
    };
    TerrainDestroyLevel[1] = 11;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world.fill(100, 1 << 3);
        TerrainDestroyLevel[2] = static_cast<uint8_t>(c.upperLevel);
        world.twoLevel(X - 8, Y, c.lower, c.upper, 5, 1, 2);
        o.move_terrain();
        EXPECT_EQ(world.height(X - 8, Y), c.lowerAfter);
        EXPECT_EQ(world.height(X - 7, Y), c.upperAfter);
        EXPECT_EQ((world.attr(X - 8, Y) & ATTR_DOUBLE_LEVEL) != 0, c.doubleAfter);
        EXPECT_EQ((world.attr(X - 7, Y) & ATTR_DOUBLE_LEVEL) != 0, c.doubleAfter);
        EXPECT_EQ(world.height(X - 6, Y), 80);  // the next pair, single level, pressed after the collapse
    }
}

TEST_F(Shaping, ReshapingStepFollowsTheOption) {
    TerrainDestroyLevel[1] = 11;
    destructionOption = 0;
    terrain_reshape_step(&o);
    EXPECT_EQ(world.height(X - 8, Y), 100);
    destructionOption = 1;
    terrain_reshape_step(nullptr);
    EXPECT_EQ(world.height(X - 8, Y), 100);
    terrain_reshape_step(&o);
    EXPECT_EQ(world.height(X - 8, Y), 80);
    EXPECT_EQ(terrainReshapeOn, 1);  // one variable under both names
}

TEST_F(Shaping, PressAlsoTakesTheSteeredWheels) {
    // The vehicle's steered wheel (a small tetrahedron 35 model units below the centre, at (30, -20)) reaches
    // deeper than the body's top face. Placement's reflection of the y row puts it round map cell (X + 7, Y + 5),
    // where the ground goes well below 80.
    ModelFiles files;
    Object car;
    files.load(car, "car.m3d", cubeVehicle(), 256);
    TerrainDestroyLevel[1] = 11;
    auto deepest = [&] {
        int lowest = 255;
        for (int y = Y + 2; y <= Y + 8; ++y)
            for (int x = X + 4; x <= X + 10; ++x)
                lowest = std::min<int>(lowest, world.height(x, y));
        return lowest;
    };
    for (int steer : {1, 0}) {
        SCOPED_TRACE(steer);
        world.fill(100, 1 << 3);
        o.copy_state(car);
        o.radius = 14;
        o.scale = 0.25;
        o.A_l2g = o.A_g2l = Matrix33(1, 0, 0, 0, -1, 0, 0, 0, 1);
        o.dynamicState = 2;
        car.wheels[0].steer = steer;
        o.move_terrain();
        if (steer)
            EXPECT_LT(deepest(), 75);
        else
            EXPECT_GE(deepest(), 79);
    }
    car.wheels[0].steer = 1;
    car.free_models();
}

}  // namespace
