// Tests of the contact scans of projected bound polygons, the mean heights, the insect plane and the fish probe.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "terrain/common_params.h"
#include "dynamics/contact_scan.h"
#include "terrain/terrain_sampling.h"
#include "fixtures/world_builder.h"
#include "terrain/map_process_keys.h"
#include "dynamics/dynamics_state.h"
#include "world/world_state.h"

using fixtures::WorldBuilder;

namespace {

// A polygon of window positions (column, row), as the vehicle step projects it.
struct Polygon {
    std::vector<ModelVertex> vertices;
    std::vector<ModelVertex*> refs;
    ModelPolygon p{};
    Polygon(std::initializer_list<std::pair<int, int>> corners) {
        for (auto [c, r] : corners)
            vertices.push_back(ModelVertex{0, 0, 0, static_cast<uint8_t>(r), static_cast<uint8_t>(c), 0});
        for (ModelVertex& v : vertices)
            refs.push_back(&v);
        p.num_vert = static_cast<int>(refs.size());
        p.vertices = refs.data();
    }
};

// Globals the scans read and write.
struct ScanGuard {
    ScanGuard() { resetAll(); }
    ~ScanGuard() { resetAll(); }
    static void resetAll() {
        dynamicsStateReset();
        worldStateReset();
    }
};

struct Out {
    double gx = -1, gy = -1, gd = -1, wx = -1, wy = -1, wd = -1;
};

int scan(const Polygon& poly, int level, Out& o, bool under = false) {
    return under ? scan_contact_under(poly.p, 1000, 10, level, o.gx, o.gy, o.gd, o.wx, o.wy, o.wd)
                 : scan_contact(poly.p, 1000, 10, level, o.gx, o.gy, o.gd, o.wx, o.wy, o.wd);
}

// The 10 x 10 square: rows 0..9 of six cells each (columns 0, 2, .. 10), cover count 5 per row.
Polygon square() { return Polygon{{0, 0}, {10, 0}, {10, 10}, {0, 10}}; }

}  // namespace

TEST(ContactScan, GroundAndWallsOverSingleLevelCells) {
    ScanGuard guard;
    WorldBuilder world(6);
    world.fill(52);
    Out o;
    commonParameters.MIN_WALL_DELTA = 3;
    EXPECT_EQ(scan(square(), 50, o), 1);
    EXPECT_EQ(o.gx, 5.0);   // mean of columns 0..10 step 2
    EXPECT_EQ(o.gy, 4.5);   // mean of rows 0..9
    EXPECT_EQ(o.gd, 2.0);
    EXPECT_EQ(o.wd, 0.0);

    // A depth equal to the wall step is a wall on single-level ground: 60 cells, more than half of 50.
    commonParameters.MIN_WALL_DELTA = 2;
    Out w;
    EXPECT_EQ(scan(square(), 50, w), 2 | 4);
    EXPECT_EQ(w.wd, 2.0);
    EXPECT_EQ(w.wx, 5.0);
    EXPECT_EQ(w.gd, 0.0);
    EXPECT_EQ(w.gx, -1.0);  // not written without ground

    // Four wall cells (two rows of two) never make a wall.
    commonParameters.MIN_WALL_DELTA = 1;
    Out few;
    EXPECT_EQ(scan(Polygon{{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 50, few), 0);
    EXPECT_EQ(few.wd, 0.0);
    EXPECT_EQ(few.gd, 0.0);

    // Level at or above the ground: nothing.
    Out none;
    EXPECT_EQ(scan(square(), 52, none), 0);
}

TEST(ContactScan, TwoLevelCellsAndTheCeilingRule) {
    ScanGuard guard;
    WorldBuilder world(6);
    for (int y = 0; y < world.rows(); ++y)
        for (int x = 990; x < 1020; x += 2)
            world.twoLevel(x, y, 60, 200, 5);  // U - L = 140: ceiling at 170
    commonParameters.MIN_WALL_DELTA = 10;
    struct Case {
        int level, bits;
        double depth;
    } cases[] = {
        {50, 1, 10},    // under the upper level: the lower ground reaches in by 10, ground at exactly the step
        {45, 2 | 4, 15},  // 15 deep: walls
        {190, 1, 10},   // inside the upper level, nearer its top
        {175, 0, 0},    // inside, nearer its underside
        {200, 0, 0},    // on top
    };
    for (const Case& c : cases) {
        Out o;
        EXPECT_EQ(scan(square(), c.level, o), c.bits) << c.level;
        EXPECT_EQ(c.bits & 1 ? o.gd : o.wd, c.depth) << c.level;
    }
    EXPECT_EQ(ceiling_height(60, 190), 108);  // U - L = 130 still the low ceiling
    EXPECT_EQ(ceiling_height(60, 191), 170);
}

TEST(ContactScan, MissingRowSetsTheFlagAndAddsNoCells) {
    ScanGuard guard;
    WorldBuilder world(6);
    world.fill(60);
    world.unload(13);
    commonParameters.MIN_WALL_DELTA = 5;
    Out o;
    // 54 wall cells over 9 rows: still more than half of the 45 covered.
    EXPECT_EQ(scan(square(), 50, o), 2 | 4);
    EXPECT_EQ(rowMissingFlag, 1);
    EXPECT_DOUBLE_EQ(o.wy, (0 + 1 + 2 + 4 + 5 + 6 + 7 + 8 + 9) / 9.0);
}

TEST(ContactScan, DestructibleCeilingUnderneath) {
    ScanGuard guard;
    WorldBuilder world(6);
    for (int y = 0; y < world.rows(); ++y)
        for (int x = 990; x < 1020; x += 2)
            world.twoLevel(x, y, 60, 200, 5, 1, 2);
    TerrainDestroyLevel[2] = 11;
    TerrainDestroyLevel[3] = 10;
    commonParameters.MIN_WALL_DELTA = 20;
    Out o;
    // Level 180: 10 into the upper level from below (ceiling 170).
    EXPECT_EQ(scan(square(), 180, o, true), 1);
    EXPECT_EQ(o.gd, 10.0);
    EXPECT_EQ(scan(square(), 175, o, true), 1);  // 5 above the ceiling
    EXPECT_EQ(scan(square(), 190, o, true), 0);  // nearer the top

    impactWord = 1;
    Out hit;
    EXPECT_EQ(scan(square(), 180, hit, true), 0);
    EXPECT_EQ(impactWord, 1 | 2);
    EXPECT_EQ(hit.gd, -1.0);  // nothing written

    // One cell of a protected type turns it into a normal contact of that cell.
    world.twoLevel(1004, 12, 60, 200, 5, 1, 3);
    impactWord = 1;
    Out mixed;
    EXPECT_EQ(scan(square(), 180, mixed, true), 1);
    EXPECT_EQ(impactWord, 1 | 4);
    EXPECT_EQ(mixed.gx, 4.0);
    EXPECT_EQ(mixed.gy, 2.0);
}

TEST(ContactScan, TouchesTypeAndIsFree) {
    ScanGuard guard;
    WorldBuilder world(6);
    world.fill(40, 1 << 3);
    TerrainDestroyLevel[1] = 5;
    TerrainDestroyLevel[4] = 20;
    EXPECT_EQ(scan_touches_type(square().p, 1000, 10, 50, 1), 0);
    EXPECT_EQ(scan_is_free(square().p, 1000, 10, 50), 1);
    EXPECT_EQ(scan_touches_type(square().p, 1000, 10, 30, 1), 1);
    EXPECT_EQ(scan_touches_type(square().p, 1000, 10, 30, 2), 0);
    EXPECT_EQ(scan_is_free(square().p, 1000, 10, 30), 0);  // solid, protected ground
    // Destructible single-level ground does not block.
    world.fill(40, 4 << 3);
    EXPECT_EQ(scan_is_free(square().p, 1000, 10, 30), 1);
    // Inside an upper level blocks whatever its type; under it is free.
    world.twoLevel(1006, 15, 60, 200, 5, 4, 4);
    EXPECT_EQ(scan_is_free(square().p, 1000, 10, 180), 0);
    EXPECT_EQ(scan_touches_type(square().p, 1000, 10, 180, 4), 1);
    EXPECT_EQ(scan_is_free(square().p, 1000, 10, 100), 1);
}

TEST(ContactScan, CollisionMatrix) {
    Matrix33 K;
    collision_matrix(K, Real3(1, 0, 0), Matrix33());
    EXPECT_EQ(K, Matrix33(1, 0, 0, 0, 2, 0, 0, 0, 2));
    collision_matrix(K, Real3(0, 0, 2), Matrix33(2, 0, 0, 0, 3, 0, 0, 0, 5));
    // [r]x J [r]x with r = (0, 0, 2): diag(-4 * 3, -4 * 2, 0).
    EXPECT_EQ(K, Matrix33(13, 0, 0, 0, 9, 0, 0, 0, 1));
    Matrix33 out;
    matrix3_mul(out, Matrix33(1, 2, 0, 0, 1, 0, 0, 0, 1), Matrix33(1, 0, 0, 3, 1, 0, 0, 0, 2));
    EXPECT_EQ(out, Matrix33(7, 2, 0, 3, 1, 0, 0, 0, 2));
}

TEST(TerrainMeanHeight, LevelsAndModes) {
    WorldBuilder world(6);
    world.fill(30);
    // Single-level ground only: every mode gives the plain mean.
    for (int mode : {4, 8, 16})
        EXPECT_EQ(terrain_mean_height(mode, 500, 20, 0, 2), 30) << mode;
    EXPECT_EQ(terrain_mean_height(4, 500, 20, 0, 0), 255);   // samples nothing
    EXPECT_EQ(terrain_mean_height(4, 500, 20, 0, -1), 255);
    // Heights of the voxels 498..501 (x' = 500, h = 2) in the five rows: single cells 10, 20 and 31, 32.
    for (int y = 18; y <= 22; ++y)
        world.heights(y, 498, {10, 20, 31, 32});
    EXPECT_EQ(terrain_mean_height(4, 500, 20, 0, 2), (5 * (10 + 20 + 31 + 32)) / 20);  // 23
    // x = 501: aligned to 500 (501 - 2 is odd).
    EXPECT_EQ(terrain_mean_height(4, 501, 20, 0, 2), 23);
    // One two-level cell: only it counts.
    world.twoLevel(498, 20, 40, 100, 5);
    EXPECT_EQ(terrain_mean_height(4, 500, 20, 0, 2), 40);
    EXPECT_EQ(terrain_mean_height(8, 500, 20, 0, 2), 100);
    EXPECT_EQ(terrain_mean_height(16, 500, 20, 85, 2), 100);  // upper mean - 15
    EXPECT_EQ(terrain_mean_height(16, 500, 20, 84, 2), 40);
    // Another mode: the single cells, now 18: (4 * 93 + 31 + 32) / 18.
    EXPECT_EQ(terrain_mean_height(2, 500, 20, 84, 2), 24);
    // Missing rows add nothing.
    world.unload(20);
    EXPECT_EQ(terrain_mean_height(8, 500, 20, 0, 2), 23);
}

TEST(TerrainPlaneFit, FlatGroundSlopeAndInside) {
    WorldBuilder world(6);
    world.fill(50);
    Real3 n;
    int top = -1;
    // Above flat ground: nothing counted.
    EXPECT_EQ(terrain_plane_fit(700, 30, 60.0, 2, n, top), -1);
    EXPECT_EQ(top, 50);
    // Below flat ground: all cells below, plane normal straight up, distance top - z.
    EXPECT_EQ(terrain_plane_fit(700, 30, 45.0, 2, n, top), 5.0);
    EXPECT_DOUBLE_EQ(n.x, 0.0);
    EXPECT_DOUBLE_EQ(n.y, 0.0);
    EXPECT_DOUBLE_EQ(n.z, 1.0);
    // Inside an upper level nearer its underside: the below count goes negative.
    for (int y = 0; y < world.rows(); ++y)
        for (int x = 690; x < 710; x += 2)
            world.twoLevel(x, y, 20, 200, 5);  // ceiling 130
    EXPECT_DOUBLE_EQ(terrain_plane_fit(700, 30, 140.0, 2, n, top), 140.0 - 130.0);
    EXPECT_EQ(n, Real3(0, 0, -1));
    EXPECT_EQ(top, 200);
    // Nearer the top: inside flag, normal up, top - z.
    EXPECT_DOUBLE_EQ(terrain_plane_fit(700, 30, 190.0, 2, n, top), 10.0);
    EXPECT_EQ(n, Real3(0, 0, 1));
}

TEST(FishProbe, InGroundUnderWaterAndMissingRows) {
    WorldBuilder world(6);
    world.fill(50);
    double depth = 0;
    Real3 v;
    EXPECT_EQ(fish_terrain_probe(700, 30, 60.0, 2, depth, v), 0);  // above: nothing counted
    EXPECT_EQ(fish_terrain_probe(700, 30, 45.0, 2, depth, v), 1);
    EXPECT_DOUBLE_EQ(depth, 5.0);
    // Columns l = -2, 0 (mean -1); heights all 50.
    EXPECT_EQ(v, Real3(-1, -1, 0));
    rowMissingFlag = 0;
    world.unload(31);
    EXPECT_EQ(fish_terrain_probe(700, 30, 45.0, 2, depth, v), 0);
    EXPECT_EQ(rowMissingFlag, 1);
    rowMissingFlag = 0;
}

// A four-sided polygon that is no rectangle, (2, 0), (8, 3), (6, 8), (0, 5): the chains keep their segment's
// start column, so rows 0-2 visit column 2, rows 3-4 columns 2..8 and rows 5-7 columns 0..8 (26 cells, cover
// count 18). Column 8 (voxels 1008 and 1009) stands 10 above the level, the rest 2: five wall cells, not more than
// half of 18, and 21 ground cells with column sum 66 and row sum 96.
TEST(ContactScan, NonRectangularPolygonCoversItsChainColumns) {
    ScanGuard guard;
    WorldBuilder world(6);
    world.fill(52);
    for (int y = 0; y < world.rows(); ++y) {
        world.voxel(1008, y, 60, 1 << 3);
        world.voxel(1009, y, 60, 1 << 3);
    }
    commonParameters.MIN_WALL_DELTA = 3;
    const Polygon quad{{2, 0}, {8, 3}, {6, 8}, {0, 5}};
    Out o;
    EXPECT_EQ(scan(quad, 50, o), 1 | 2);
    EXPECT_DOUBLE_EQ(o.gx, 66.0 / 21);
    EXPECT_DOUBLE_EQ(o.gy, 96.0 / 21);
    EXPECT_DOUBLE_EQ(o.gd, 2.0);
    EXPECT_DOUBLE_EQ(o.wx, 8.0);
    EXPECT_DOUBLE_EQ(o.wy, 5.0);
    EXPECT_DOUBLE_EQ(o.wd, 10.0);

    // Everything a wall: 26 cells, more than half of the cover count, give the wide bit; the means take every cell.
    commonParameters.MIN_WALL_DELTA = 2;
    Out all;
    EXPECT_EQ(scan(quad, 50, all), 2 | 4);
    EXPECT_DOUBLE_EQ(all.wx, 106.0 / 26);
    EXPECT_DOUBLE_EQ(all.wy, 121.0 / 26);
    EXPECT_DOUBLE_EQ(all.wd, (21 * 2 + 5 * 10) / 26.0);
}

// The insect plane over ground rising 2 per row (heights 46..54 over rows 28..32): the moments give the exact
// slope, normal (0, -2, 1) / sqrt 5, and the result is the top 54 minus the level 45. Over ground rising one per
// voxel the two cell columns (-2 and 0) hold surfaces 49 and 51: D' = 20, x component -(10 * -490 + 10 * 500) / 20
// = -5, normal (-5, 0, 1) / sqrt 26, result 51 - 45.
TEST(TerrainPlaneFit, SlopesAlongTheRowsAndTheColumns) {
    {
        WorldBuilder world(6);
        world.fill(50);
        for (int k = -2; k <= 2; ++k)
            for (int x = 690; x < 710; ++x)
                world.voxel(x, 30 + k, 50 + 2 * k, 1 << 3);
        Real3 n;
        int top = -1;
        EXPECT_DOUBLE_EQ(terrain_plane_fit(700, 30, 45.0, 2, n, top), 9.0);
        EXPECT_EQ(top, 54);
        EXPECT_NEAR(n.x, 0.0, 1e-12);
        EXPECT_NEAR(n.y, -2 / std::sqrt(5.0), 1e-12);
        EXPECT_NEAR(n.z, 1 / std::sqrt(5.0), 1e-12);
    }
    WorldBuilder world(6);
    world.fill(50);
    for (int y = 0; y < world.rows(); ++y)
        for (int x = 690; x < 710; ++x)
            world.voxel(x, y, 50 + (x - 700), 1 << 3);
    Real3 n;
    int top = -1;
    EXPECT_DOUBLE_EQ(terrain_plane_fit(700, 30, 45.0, 2, n, top), 6.0);
    EXPECT_EQ(top, 51);
    EXPECT_NEAR(n.x, -5 / std::sqrt(26.0), 1e-12);
    EXPECT_NEAR(n.y, 0.0, 1e-12);
    EXPECT_NEAR(n.z, 1 / std::sqrt(26.0), 1e-12);
}

// The fish probe over two-level cells (lower 20, upper 200, ceiling 130), ten cells of columns -2 and 0: the
// ceiling is what is summed; v is (-1, -1, highest upper 200 - lowest lower 20).
TEST(FishProbe, TwoLevelCellsSumTheirCeiling) {
    WorldBuilder world(6);
    world.fill(50);
    for (int y = 0; y < world.rows(); ++y)
        for (int x = 690; x < 710; x += 2)
            world.twoLevel(x, y, 20, 200, 5);
    const struct {
        double z;
        int result;
        double depth;
    } cases[] = {
        {140, 1, -10},  // inside, nearer the underside: the in-ground count goes down, depth < 0
        {190, 0, -60},  // inside, nearer the top: up, and a negative depth does not count
        {10, 1, 120},   // under the lower level: in the ground
        {100, 0, 0},    // between the levels: nothing counted
        {210, 0, 0},    // above the upper level: nothing counted
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.z);
        double depth = 0;
        Real3 v;
        EXPECT_EQ(fish_terrain_probe(700, 30, c.z, 2, depth, v), c.result);
        EXPECT_DOUBLE_EQ(depth, c.depth);
        if (c.depth != 0) {
            EXPECT_EQ(v, Real3(-1, -1, 180));
        }
    }
}
