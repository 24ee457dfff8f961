// Tests of the position update (wrap, cap, correction, screen data, heading, tilt) and of placement on the map.
#include <gtest/gtest.h>

#include <cmath>

#include "terrain/common_params.h"
#include "fixtures/world_builder.h"
#include "core/view_state.h"
#include "terrain/object.h"
#include "core/core_state.h"
#include "dynamics/dynamics_state.h"

using fixtures::WorldBuilder;

namespace {

// A flat unturned view of scale 1 centred on (1000, 30), screen centre (400, 300) for one test.
struct ViewGuard {
    ViewGuard() {
        coreStateReset();
        dynamicsStateReset();
        ViewState::cameraX = 1000;
        ViewState::cameraY = 30;
        ViewState::centerX = 400;
        ViewState::centerY = 300;
        commonParameters.movement_detection_threshould = 10;
        commonParameters.correction_tau = 0.5;
    }
};

// An object as a load leaves it: model radius 40, half extents 20, 10, 30.
void shape(Object& o, double scaleSize = 0.5) {
    o.rmax = 40;
    o.xmax = 20;
    o.ymax = 10;
    o.zmax = 30;
    o.scale_size = scaleSize;
    o.draw_scale_max = 1.0;
    o.A_l2g = o.A_g2l = Matrix33(1, 0, 0, 0, -1, 0, 0, 0, 1);
}

}  // namespace

TEST(UpdatePosition, WrapCapAndIntegerPosition) {
    ViewGuard view;
    WorldBuilder world(6);  // 64 rows
    struct Case {
        Real3 r, wrapped;
        int x, y, z;
    } cases[] = {
        {{-3.5, 10, 460}, {2044.5, 10, 450}, 2045, 10, 450},
        {{2048.0, 64.0, 7.5}, {0, 0, 7.5}, 0, 0, 8},
        {{100.25, -1.0, -2.5}, {100.25, 63, -2.5}, 100, 63, -3},
        {{2047.75, 63.5, 0}, {2047.75, 63.5, 0}, 2048, 64, 0},  // rounding after the wrap
    };
    for (const Case& c : cases) {
        Object o;
        shape(o);
        o.R = c.r;
        o.update_position(0);
        EXPECT_EQ(o.R, c.wrapped) << c.r.x;
        EXPECT_EQ(o.x, c.x);
        EXPECT_EQ(o.y, c.y);
        EXPECT_EQ(o.z, c.z);
    }
}

TEST(UpdatePosition, PreviousPositionAndMovementMark) {
    ViewGuard view;
    WorldBuilder world(6);
    Object o;
    shape(o);
    o.R = Real3(100, 20, 5);
    o.update_position(0);
    EXPECT_EQ(o.prevX, 0);
    EXPECT_EQ(o.dynamicState & 0x40, 0x40);  // 120 from the reference (0, 0)
    EXPECT_EQ(o.refX, 100);
    EXPECT_EQ(o.refY, 20);
    o.dynamicState = 0x10;
    o.R = Real3(105, 25, 5);
    o.update_position(1);
    EXPECT_EQ(o.prevX, 0);  // kept
    EXPECT_EQ(o.dynamicState, 0x10);  // 10 is not beyond the threshold
    o.R = Real3(106, 25, 5);
    o.update_position(0);
    EXPECT_EQ(o.prevX, 105);
    EXPECT_EQ(o.prevY, 25);
    EXPECT_EQ(o.dynamicState, 0x10 | 0x40);
    EXPECT_EQ(o.refX, 106);
}

TEST(UpdatePosition, ScreenPositionScaleAndRadii) {
    ViewGuard view;
    WorldBuilder world(6);
    Object o;
    shape(o);
    // 1500 to the right of the centre counts as 548 to the left; y 33 below the centre of 64 rows counts as 31
    // above.
    o.R = Real3(452, 63, 0);
    o.update_position(0);
    EXPECT_EQ(o.screen_x, 400 - 548);
    EXPECT_EQ(o.screen_y, 300 - 31);
    EXPECT_EQ(o.scale, 0.5);  // p = 1 at height 0
    EXPECT_EQ(o.draw_scale, 0.5);
    EXPECT_EQ(o.radius_real, 20);
    EXPECT_EQ(o.xmax_real, 10);
    EXPECT_EQ(o.ymax_real, 5);
    EXPECT_EQ(o.zmax_real, 15);
    EXPECT_EQ(o.radius, 20);
    EXPECT_EQ(o.draw_matrix, Matrix33(0.5, 0, 0, 0, -0.5, 0, 0, 0, 0.5));

    // Height 112: p = 512 / (512 - 56) = 1.1228; the drawn scale is capped.
    o.R = Real3(1000, 30, 112);
    o.draw_scale_max = 0.5;
    o.update_position(0);
    EXPECT_DOUBLE_EQ(o.scale, 0.5 * 512.0 / 456.0);
    EXPECT_EQ(o.draw_scale, 0.5);
    EXPECT_EQ(o.radius_real, 20);
    EXPECT_EQ(o.xmax_real, 11);  // round(20 * 0.5614)
    // The size factor never exceeds 1.
    o.scale_size = 3;
    o.update_position(0);
    EXPECT_EQ(o.scale, 1.0);

    // A model radius that scales below 4 still gives a radius of 4.
    Object small;
    shape(small, 0.05);
    small.update_position(0);
    EXPECT_EQ(small.radius, 4);
    EXPECT_EQ(small.radius_real, 2);
}

TEST(UpdatePosition, PerspectiveScreenPosition) {
    ViewGuard view;
    WorldBuilder world(6);
    ViewState::perspective = 1;
    ViewState::currentFocus = 256;
    Object o;
    shape(o);
    o.ground_offset = 10;
    o.scale = 0.5;  // the previous size factor scales the ground offset
    ViewState::rotation = Matrix33(1, 0, 0, 0, 1, 1, 0, 0.5, 1);
    o.R = Real3(1020, 40, 0);
    o.update_position(0);
    // t = 10 * 0.5 = 5; q = 512 / 261; x: 20 * q, y: (10 - 5 * 1) * q.
    EXPECT_EQ(o.screen_x, 400 + 39);
    EXPECT_EQ(o.screen_y, 300 + 10);
    EXPECT_DOUBLE_EQ(o.scale, 0.5 * 512.0 / 517.0);
}

TEST(UpdatePosition, CorrectionIsShownAndDecays) {
    ViewGuard view;
    WorldBuilder world(6);
    Object o;
    shape(o);
    o.R = Real3(2040, 5, 10);
    o.correction_on = 1;
    o.correction = Real3(10, -8, 2);
    o.update_position(0);
    EXPECT_EQ(o.R, Real3(2040, 5, 10));  // R itself stays
    EXPECT_EQ(o.x, 2);
    EXPECT_EQ(o.y, 61);
    EXPECT_EQ(o.z, 12);
    EXPECT_EQ(o.correction, Real3(5, -4, 1));
    EXPECT_EQ(o.correction_turn, Quaternion(1, 0, 0, 0));
    // A half turn about z shown through the mirrored rotation, then halved toward the identity.
    o.correction_turn = Quaternion(0, 0, 0, 1);
    o.update_position(0);
    EXPECT_NEAR(o.draw_matrix(0, 0), -o.draw_scale, 1e-12);
    EXPECT_NEAR(o.draw_matrix(1, 1), o.draw_scale, 1e-12);
    EXPECT_NEAR(o.draw_matrix(2, 2), o.draw_scale, 1e-12);
    EXPECT_NEAR(o.correction_turn.w, std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(o.correction_turn.z, std::sqrt(0.5), 1e-12);
}

TEST(Place, HeadingOrientationAndTilt) {
    ViewGuard view;
    WorldBuilder world(6);
    Object o;
    shape(o);
    o.place(1, 300, 20, 50, 0, 0, 7);
    EXPECT_EQ(o.R, Real3(300, 20, 50));
    EXPECT_EQ(o.V, Real3(0, 7, 0));
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(o.A_l2g[i], Matrix33(0, 1, 0, 1, 0, 0, 0, 0, 1)[i], 1e-15) << i;
    EXPECT_EQ(o.A_g2l, o.A_l2g);
    EXPECT_EQ(o.heading, 3072);
    EXPECT_EQ(o.tilt, 2048);  // body z straight up: -c = -1
    // The quaternion is that of the plain rotation by -90 degrees about z.
    EXPECT_NEAR(o.orientation.w, std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(o.orientation.z, -std::sqrt(0.5), 1e-12);

    struct Case {
        int heading, expected;
    } cases[] = {{1024, 0}, {1000, 4072}, {3000, 1976}, {2048, 1024}, {4095, 3071}};
    for (const Case& c : cases) {
        o.place(1, 300, 20, 50, 0, c.heading, 0);
        EXPECT_EQ(o.heading, c.expected) << c.heading;
    }
    // Lying on its side: the third row (0, -1, 0) is a quarter turn from the vertical.
    o.A_l2g = Matrix33(1, 0, 0, 0, 0, 1, 0, -1, 0);
    EXPECT_EQ(o.update_position(0), 1024);
    // atan2(1, 0) is a quarter turn: upright it gives heading 0, upside down the angle counts the other way.
    o.A_l2g = Matrix33(1, 0, 0, 0, 1, 0, 0, 0, 1);
    o.update_position(0);
    EXPECT_EQ(o.heading, 0);
    o.A_l2g = Matrix33(1, 0, 0, 0, 1, 0, 0, 0, -1);
    EXPECT_EQ(o.update_position(0), 0);
    EXPECT_EQ(o.heading, 2048);
}

TEST(Place, HeightModes) {
    ViewGuard view;
    WorldBuilder world(6);
    world.fill(30);
    for (int y = 0; y < world.rows(); ++y)
        for (int x = 480; x < 520; x += 2)
            world.twoLevel(x, y, 40, 100, 5);
    Object o;
    shape(o, 0.1);  // radius 4: a mean over half-size 2
    o.zmax_real = 5;
    struct Case {
        int mode, z, expected;
    } cases[] = {
        {16, 86, 106},  // 14 below the upper mean: on the upper level, plus dz 1 and zmax_real 5
        {16, 84, 46},   // 16 below: on the lower level
        {8, 0, 106},
        {4, 300, 46},
        {1, 77, 77},    // as given
    };
    for (const Case& c : cases) {
        o.zmax_real = 5;
        o.place(c.mode, 500, 20, c.z, 1, 0, 0);
        EXPECT_EQ(o.R.z, c.expected) << c.mode << " " << c.z;
    }
    o.R.z = 33.75;
    o.place(2, 500, 20, 999, 1, 0, 0);
    EXPECT_EQ(o.R.z, 33.0);  // mode 2 keeps the truncated height
    EXPECT_EQ(o.radius, 4);
}
