// Tests of object-to-object collisions: reach, the separating-axis test, touches, running over, the impulse
// and the damage of two vehicles once per contact.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dynamics/collisions.h"
#include "dynamics/moving_object.h"
#include "fixtures/world_builder.h"
#include "terrain/object.h"
#include "vehicle_motion_guard.h"

using fixtures::BoxVehicle;
using vehicle_test::MotionGuard;

namespace {

// Records touches and damage.
class Probe : public MovingObject {
public:
    std::vector<std::string>* log = nullptr;
    std::string name;
    int touches = 0, damages = 0, lastDamage = 0;
    GeneralObject* lastToucher = nullptr;

    void Touch(GeneralObject* other) override {
        ++touches;
        lastToucher = other;
        if (log)
            log->push_back(name);
    }
    void Damage(int amount, GeneralObject* /*source*/) override {
        ++damages;
        lastDamage = amount;
    }
};

// The object placed with heading 1024 (body axes: world x, world y reversed, world z) at (x, y, z).
void put(MovingObject& o, int x, int y, int z) { o.place(1, x, y, z, 0, 1024, 0); }

Matrix33 turnZ(double t) { return Matrix33(std::cos(t), -std::sin(t), 0, std::sin(t), std::cos(t), 0, 0, 0, 1); }
Matrix33 turnX(double t) { return Matrix33(1, 0, 0, 0, std::cos(t), -std::sin(t), 0, std::sin(t), std::cos(t)); }

}  // namespace

// Face, face-to-face and edge-to-edge cases of two cubes of half size 1 (or 10).
TEST(BoxesSeparated, AxisCases) {
    const Matrix33 I;
    const Real3 one(1, 1, 1), ten(10, 10, 10);
    EXPECT_EQ(boxes_separated(I, Real3(20, 0, 0), ten, ten), 0);       // face to face: touching overlaps
    EXPECT_EQ(boxes_separated(I, Real3(20.001, 0, 0), ten, ten), 1);   // A0
    EXPECT_EQ(boxes_separated(I, Real3(0, 25, 0), ten, ten), 3);       // A1
    EXPECT_EQ(boxes_separated(I, Real3(0, 0, -25), ten, ten), 4);      // A2
    EXPECT_EQ(boxes_separated(I, Real3(19, 19, 19), ten, ten), 0);
    // The second box turned a quarter about z: its x axis is the first's y; along y B0 separates before A1.
    EXPECT_EQ(boxes_separated(turnZ(M_PI / 2), Real3(0, 25, 0), ten, ten), 2);
    // A cube turned 45 degrees about x and then -45 about z presents an edge along (1, -1, 0) to the first
    // cube's vertical edge; along the diagonal both reach sqrt(2): the edge-to-edge axis A2 x B0 (number 13)
    // alone separates between 2 sqrt(2) and 1 + 1.707 along x.
    const Matrix33 R = turnZ(-M_PI / 4) * turnX(M_PI / 4);
    const double s = std::sqrt(0.5);
    EXPECT_EQ(boxes_separated(R, Real3(2.7 * s, 2.7 * s, 0), one, one), 0);
    EXPECT_EQ(boxes_separated(R, Real3(3 * s, 3 * s, 0), one, one), 13);
    EXPECT_EQ(boxes_separated(R, Real3(4 * s, 4 * s, 0), one, one), 1);
}

// Two cubes of half 10 overlapping by 2 along y: the contact point lies in the middle of the overlap.
TEST(BoxContactPoint, MiddleOfTheOverlap) {
    const Real3 h[3] = {Real3(10, 0, 0), Real3(0, 10, 0), Real3(0, 0, 10)};
    const Real3 p = box_contact_point(Real3(0, 18, 0), h, Real3(10, 10, 10));
    EXPECT_EQ(p.x, 0.0);
    EXPECT_EQ(p.z, 0.0);
    EXPECT_NEAR(p.y, 9.0, 0.01);
}

// Reach: two int positions exactly r1 + r2 apart do not touch; one closer does.
TEST(Collide, TouchingAtTheSumOfTheRadiiIsNoContact) {
    MotionGuard guard;
    fixtures::WorldBuilder world(8);
    Probe a, b;
    a.ID = b.ID = ID_JUMP_BALL;  // a light pair: the reach alone decides
    put(a, 1000, 100, 50);
    put(b, 1012, 116, 50);  // 20 apart
    a.radius = 8;
    b.radius = 12;
    a.collide(b);
    EXPECT_EQ(a.touches + b.touches, 0);
    EXPECT_EQ(b.dynamicState & DS_COLLISION, 0);
    put(b, 1012, 115, 50);
    b.radius = 12;
    a.collide(b);
    EXPECT_EQ(a.touches, 1);
    EXPECT_EQ(b.touches, 1);
    EXPECT_EQ(a.dynamicState & DS_COLLISION, DS_COLLISION);
    EXPECT_EQ(b.dynamicState & DS_COLLISION, DS_COLLISION);
    // The shorter way across the map's x seam.
    put(a, 2040, 100, 50);
    put(b, 4, 100, 50);
    a.radius = 8;
    b.radius = 12;
    a.collide(b);
    EXPECT_EQ(a.touches, 2);
}

// A light pair touches both, this object first, and nothing moves.
TEST(Collide, LightPairTouchesBothInOrder) {
    MotionGuard guard;
    fixtures::WorldBuilder world(8);
    std::vector<std::string> log;
    Probe a, b;
    a.log = b.log = &log;
    a.name = "a";
    b.name = "b";
    a.ID = ID_ITEM;
    b.ID = ID_BULLET;
    put(a, 1000, 100, 50);
    put(b, 1005, 100, 50);
    a.radius = b.radius = 10;
    a.V = Real3(0, 5, 0);
    b.collide(a);
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(a.V, Real3(0, 5, 0));
}

// An insect is touched only when a moving vehicle's wheel is over it, and the vehicle is not touched.
TEST(Collide, VehicleRunsOverAnInsectOnlyWhileMoving) {
    MotionGuard guard;
    fixtures::WorldBuilder world(8);
    BoxVehicle box(10, 4);
    Probe car, insect;
    box.attach(car);
    for (int i = 0; i < 4; ++i)
        car.wheels[i].values[1] = 3;  // wheel radius
    put(car, 1000, 100, 60);
    insect.ID = ID_INSECT;
    // The first wheel sits at (-10, 10, -10) in body axes: world (990, 90, 50).
    put(insect, 990, 90, 50);
    insect.radius = 4;
    car.V = Real3(0, 1.9, 0);  // standing: never run over
    car.collide(insect);
    insect.collide(car);
    EXPECT_EQ(insect.touches, 0);
    car.V = Real3(0, -2, 0);
    car.collide(insect);
    EXPECT_EQ(insect.touches, 1);
    EXPECT_EQ(insect.lastToucher, &car);
    insect.collide(car);
    EXPECT_EQ(insect.touches, 2);
    EXPECT_EQ(car.touches, 0);
    // Away from every wheel: wheel radius 3 plus a quarter of the insect's radius (1) is not reached at 4.
    put(insect, 990, 94, 50);
    insect.radius = 4;
    car.collide(insect);
    EXPECT_EQ(insect.touches, 2);
}

// Two vehicles of unit mass meet head on; the levers lie on the line of the centres, so the elastic impulse
// swaps their speeds: 3 forward becomes 0 and the other takes 3. Damage with k_destroy_level 2 (X = 6):
// this front (defence 4, ram 3) against the other's back (defence 0 read from its file, counted as 1; ram 2):
// this takes 6 * 2 * 65536 / 4 = 196608, the other 6 * 3 * 65536 / 1 = 1179648. Only once per contact.
TEST(Collide, VehiclesTakeDamageOncePerContact) {
    MotionGuard guard;
    fixtures::WorldBuilder world(8);
    commonParameters.k_destroy_level = 2;
    commonParameters.strong_double_collision_threshould = 1;
    BoxVehicle boxA(10), boxB(10);
    Probe a, b;
    boxA.attach(a);
    boxB.attach(b);
    a.scale_box = b.scale_box = 1;
    a.FrontDefense = 4;
    a.FrontRamPower = 3;
    b.BackDefense = 0;
    b.BackRamPower = 2;
    put(a, 1000, 100, 50);
    put(b, 1000, 81, 50);  // 19 ahead of a's nose (body y is world -y): overlap 1
    for (int frame = 0; frame < 3; ++frame) {
        a.V = Real3(0, 3, 0);
        b.V = Real3();
        a.collide(b);
        EXPECT_NEAR(a.V.y, 0.0, 1e-9) << frame;
        EXPECT_NEAR(b.V.y, 3.0, 1e-9) << frame;
        EXPECT_NEAR(a.W.norm() + b.W.norm(), 0.0, 1e-9) << frame;
        EXPECT_EQ(a.collision_timer, 2);
        EXPECT_EQ(b.collision_timer, 2);
        EXPECT_EQ(a.collision_partner, &b);
        EXPECT_EQ(b.collision_partner, &a);
        --a.collision_timer;  // the motion frame
        --b.collision_timer;
    }
    EXPECT_EQ(a.damages, 1);
    EXPECT_EQ(b.damages, 1);
    EXPECT_EQ(a.lastDamage, 196608);
    EXPECT_EQ(b.lastDamage, 1179648);
    // Apart for two frames: the timers run out and the next contact hurts again.
    --a.collision_timer;
    --b.collision_timer;
    a.V = Real3(0, 3, 0);
    b.V = Real3();
    a.collide(b);
    EXPECT_EQ(a.damages, 2);
    EXPECT_EQ(b.damages, 2);
}

// Separating bodies, light impulses and objects with analysis off take no damage and no impulse.
TEST(Collide, NoResponseWithoutClosingOrWithAnalysisOff) {
    MotionGuard guard;
    fixtures::WorldBuilder world(8);
    commonParameters.k_destroy_level = 1;
    commonParameters.strong_double_collision_threshould = 5;
    BoxVehicle boxA(10), boxB(10);
    Probe a, b;
    boxA.attach(a);
    boxB.attach(b);
    a.scale_box = b.scale_box = 1;
    put(a, 1000, 100, 50);
    put(b, 1000, 81, 50);
    a.V = Real3(0, -1, 0);  // moving away
    a.collide(b);
    EXPECT_EQ(a.V, Real3(0, -1, 0));
    EXPECT_EQ(a.touches, 1);
    // Closing at 3 gives |I| = 3, below the threshold 5: impulse, no damage.
    a.collision_timer = b.collision_timer = 0;
    a.V = Real3(0, 3, 0);
    a.collide(b);
    EXPECT_NEAR(b.V.y, 3.0, 1e-9);
    EXPECT_EQ(a.damages + b.damages, 0);
    // Analysis off: both touched, neither moves.
    a.collision_timer = b.collision_timer = 0;
    a.V = Real3(0, 3, 0);
    b.V = Real3();
    b.analysis_off = 1;
    a.collide(b);
    EXPECT_EQ(a.touches, 3);
    EXPECT_EQ(b.touches, 3);
    EXPECT_EQ(a.V, Real3(0, 3, 0));
    EXPECT_EQ(b.V, Real3());
    EXPECT_EQ(a.collision_timer, 0);
}

// Boxes apart (though within reach) do not touch.
TEST(Collide, SolidPairApartIsIgnored) {
    MotionGuard guard;
    fixtures::WorldBuilder world(8);
    BoxVehicle boxA(10), boxB(10);
    Probe a, b;
    boxA.attach(a);
    boxB.attach(b);
    a.scale_box = b.scale_box = 1;
    put(a, 1000, 100, 50);
    put(b, 1021, 100, 50);  // 21 apart: radii reach (18 + 18), boxes do not
    a.collide(b);
    EXPECT_EQ(a.touches + b.touches, 0);
}
