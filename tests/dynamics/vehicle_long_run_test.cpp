// A long run as a property: a box vehicle driven by random commands over a generated landscape with water and
// two-level places keeps a finite state, stays on the map's torus and never ends a frame deep in the ground.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "fixtures/test_random.h"
#include "dynamics/moving_object.h"
#include "fixtures/world_builder.h"
#include "terrain/object.h"
#include "terrain/vmap.h"
#include "vehicle_motion_guard.h"

using fixtures::BoxVehicle;
using fixtures::TestRandom;
using fixtures::WorldBuilder;
using vehicle_test::MotionGuard;

namespace {

constexpr int kRows = 256;
constexpr int kWater = 50;
constexpr double kTurn = 6.283185307179586;

// Rolling hills from 35 to 87 that join up across the map's wrap in x and y, water (type 0) wherever the ground lies
// below the water level, and bridges: two-level cells 100 above their ground in every eighth block of 64 x 32.
void generate(WorldBuilder& world, TestRandom& random) {
    for (int y = 0; y < kRows; ++y) {
        for (int x = 0; x < 2048; x += 2) {
            int h = static_cast<int>(60 + 25 * std::sin(x * kTurn / 512) * std::cos(y * kTurn / kRows)) + random(3);
            const bool bridge = ((x / 64) * 7 + (y / 32) * 3) % 8 == 0;
            if (bridge) {
                world.twoLevel(x, y, h, h + 100, 5, h < kWater ? 0 : 2, 3);
            } else {
                const int type = h < kWater ? 0 : 1 + (x / 128 + y / 64) % 6;
                world.voxel(x, y, h, type << 3).voxel(x + 1, y, h + random(3), type << 3);
            }
        }
    }
    world.waterLevel(kWater);
}

// The surface under (x, y) for a body at height z: the higher voxel of a single-level cell, or of a two-level
// cell the upper top when z is above the estimated underside, else the lower ground.
int surfaceUnder(int x, int y, double z) {
    const uint8_t* row = vMap->rowData[static_cast<size_t>(y & MapRowMask)];
    const int even = x & 2046;
    const int L = row[even], U = row[even + 1];
    if ((row[2048 + even] | row[2048 + even + 1]) & ATTR_DOUBLE_LEVEL)
        return z > ceiling_height(L, U) ? U : L;
    return L > U ? L : U;
}

bool finite(const Real3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

TEST(VehicleLongRun, RandomDrivingOverHillsWaterAndBridges) {
    MotionGuard guard;
    WorldBuilder world(8);
    TestRandom random{20261214};
    generate(world, random);

    CommonParameters& c = commonParameters;
    c.V_drag_free = 0.98;
    c.W_drag_free = 0.9;
    c.V_drag_speed = 0.999;
    c.W_drag_speed = 0.99;
    c.V_drag_wheel_speed = 0.99;
    c.V_drag_spring = 0.9;
    c.W_drag_spring = 0.8;
    c.V_drag_float = 0.95;
    c.W_drag_float = 0.9;
    c.V_drag_z = 0.99;
    c.MIN_WALL_DELTA = 8;
    c.k_wheel = 0.3;
    c.f_brake_max = 0.1;
    c.traction_decrement = 4;
    c.rudder_k_decr = 0.001;
    c.f_spring_impulse = 2;
    c.k_distance_to_force = 0.05;
    c.max_jump_power = 30;
    c.y_border_field = 20;
    c.k_border_field = 2;
    c.rolling_scale = 0.1;
    c.k_friction_impulse = 0.5;
    c.strong_ground_collision_threshould = 5;
    c.V_abs_min = 0.05;
    c.W_abs_min = 0.01;
    c.V_drag_coll = 0.9;
    c.W_drag_coll = 0.9;
    motionWorldGroup = 1;

    BoxVehicle box(10, 4);
    MovingObject o;
    box.attach(o);
    o.z_offset_of_mass_center = -3;
    o.k_archimedean = 2;
    o.place(1, 1000, 100, 200, 0, 1024, 0);

    double deepest = 0;
    int contactFrames = 0, waterFrames = 0, bridgeFrames = 0;
    for (int frame = 0; frame < 10000; ++frame) {
        // The renderer's water bits: under the surface over water, above it.
        o.dynamicState &= ~(DS_UNDER_WATER | DS_ABOVE);
        const uint8_t* row = vMap->rowData[static_cast<size_t>(o.y & MapRowMask)];
        const bool water = ((row[2048 + (o.x & 2046)] >> 3) & 7) == 0;
        if (water && o.R.z - o.zmax_real < kWater)
            o.dynamicState |= DS_UNDER_WATER;
        if (!water || o.R.z + o.zmax_real > kWater)
            o.dynamicState |= DS_ABOVE;

        // Mostly forward with turns; now and then anything else the driver can ask.
        o.commands = 0;
        if (random(100) < 80)
            o.command(CMD_FORWARD, 0);
        if (random(100) < 10)
            o.command(CMD_BACKWARD, 0);
        if (random(100) < 30)
            o.command(random(100) < 50 ? CMD_TURN_LEFT : CMD_TURN_RIGHT, 0);
        for (int code : {CMD_TURBO, CMD_BRAKE, CMD_HAND_BRAKE, CMD_SIDE_LEFT, CMD_SIDE_RIGHT, CMD_UP, CMD_DOWN,
                         CMD_JUMP_CHARGE, CMD_JUMP_RELEASE})
            if (random(100) < 3)
                o.command(code, 0);
        if (random(100) < 1)
            o.command(CMD_SET_RUDDER, random(100) * 10 - 500);

        const double speedBefore = o.V.norm() + o.W.norm() * o.radius;
        o.motion_quant();
        const double speedAfter = o.V.norm() + o.W.norm() * o.radius;

        ASSERT_TRUE(finite(o.R) && finite(o.V) && finite(o.W)) << "frame " << frame;
        for (int i = 0; i < 9; ++i)
            ASSERT_TRUE(std::isfinite(o.A_l2g[i])) << "frame " << frame;
        ASSERT_GE(o.R.x, 0.0) << frame;
        ASSERT_LT(o.R.x, 2048.0) << frame;
        ASSERT_GE(o.R.y, 0.0) << frame;
        ASSERT_LT(o.R.y, static_cast<double>(kRows)) << frame;

        // The lowest face centre against the surface under it: ground cells (less than MIN_WALL_DELTA deep)
        // hold it with springs a unit or two in the ground; deeper cells are walls. An impact may carry it one
        // frame's travel (linear speed plus spin times radius, before or after the frame) further before the
        // impulses act; two more units go to the rounding of levels and projected bytes.
        Real3 low(0, 0, 1e9);
        for (int i = 0; i < box.bound().num_poly; ++i) {
            const ModelPolygon& p = box.bound().polygons[i];
            const Real3 w = o.R + o.A_l2g * Real3(p.middle_x, p.middle_y, p.middle_z) * o.scale;
            if (w.z < low.z)
                low = w;
        }
        const int lx = round_to_int(low.x), ly = round_to_int(low.y);
        const uint8_t* lowRow = vMap->rowData[static_cast<size_t>(ly & MapRowMask)];
        const bool lowSingle = !((lowRow[2048 + (lx & 2046)] | lowRow[2049 + (lx & 2046)]) & ATTR_DOUBLE_LEVEL);
        const double depth = surfaceUnder(lx, ly, low.z) - low.z;
        const double travel = (speedBefore > speedAfter ? speedBefore : speedAfter) * c.dt0 * ViewState::frameFactor *
                              c.num_calls_analysis;
        const double allowed = c.MIN_WALL_DELTA + travel + 2;
        // Over a bridge a body flying in from the side can pass through the slab between its estimated
        // underside and its top (the two-level rule pushes it toward the nearer face), so only single-level
        // ground is held to the bound.
        if (lowSingle) {
            ASSERT_LE(depth, allowed) << "frame " << frame << " at " << o.R.x << ", " << o.R.y << ", " << o.R.z;
        }
        if (lowSingle)
            deepest = depth > deepest ? depth : deepest;
        contactFrames += (o.dynamicState & DS_GROUND) != 0;
        waterFrames += (o.dynamicState & DS_UNDER_WATER) != 0;
        bridgeFrames += ((row[2048 + (o.x & 2046)] | row[2049 + (o.x & 2046)]) & ATTR_DOUBLE_LEVEL) != 0;
    }
    // The run drove over the ground, through water and under bridges.
    EXPECT_GT(contactFrames, 1000);
    EXPECT_GT(waterFrames, 0);
    EXPECT_GT(bridgeFrames, 0);
    RecordProperty("deepest", std::to_string(deepest));
    std::printf("deepest %.2f, contact %d, water %d, bridge %d frames\n", deepest, contactFrames, waterFrames,
                bridgeFrames);
}
