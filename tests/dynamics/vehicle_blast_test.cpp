// Tests of the vehicle blast: one debris object per debris model, placed, weighed and thrown off.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fixtures/world_builder.h"
#include "dynamics/moving_object.h"
#include "terrain/object.h"
#include "vehicle_motion_guard.h"
#include "world/debris.h"

using fixtures::BoxVehicle;
using vehicle_test::MotionGuard;

// Two debris models: one of volume 8 with inertia tensor diag(2) at offset (4, 0, 2), one without volume.
// Vehicle mass 10, two parts: M = 10 / (5 * 2) = 1. The first part: m = 1 * 8 * density 0.5 = 4; the tensor
// (1 / 8) * 2 = 0.25 inverted is 4, times m / M = 4: J_inv = diag(16).
TEST(VehicleBlast, OneDebrisObjectPerDebrisModel) {
    MotionGuard guard;
    fixtures::WorldBuilder world(8);
    CommonParameters& c = commonParameters;
    c.density = 0.5;
    c.V_explosion = 0.5;
    c.W_explosion = 0.01;
    std::vector<Model> pieces(2), bounds(2);
    pieces[0].volume = 8;
    pieces[0].J = Matrix33(2, 0, 0, 0, 2, 0, 0, 0, 2);
    pieces[0].x_off = 4;
    pieces[0].z_off = 2;
    pieces[0].xmax = 5;
    pieces[0].rmax = 7;
    pieces[1].volume = 0;
    BoxVehicle box(10);
    MovingObject car;
    box.attach(car);
    car.place(1, 1000, 100, 60, 0, 1024, 0);
    car.mass = 10;
    car.n_debris = 2;
    car.debris_models = pieces.data();
    car.debris_bounds = bounds.data();
    const int before = debrisList.count;
    EXPECT_EQ(car.blast(64, 77), 2);
    ASSERT_EQ(debrisList.count, before + 2);

    auto* second = static_cast<DebrisObject*>(debrisList.tail);
    auto* first = static_cast<DebrisObject*>(second->older);
    EXPECT_EQ(first->ID, ID_DEBRIS);
    EXPECT_EQ(first->partValue, 77);
    EXPECT_EQ(first->partIndex, 0);
    EXPECT_EQ(second->partIndex, 1);
    EXPECT_EQ(first->Status, 0);
    EXPECT_EQ(first->active, 0);
    EXPECT_EQ(first->mass, 1.0);
    EXPECT_EQ(second->mass, 1.0);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(first->J_inv[i], i % 4 == 0 ? 16.0 : 0.0, 1e-12);
    EXPECT_TRUE(second->J_inv == car.J_inv);  // no volume: the vehicle's inertia stays
    EXPECT_EQ(first->k_archimedean, 0.0);
    EXPECT_EQ(first->body_color_shift, car.body_color_shift + 1);
    EXPECT_EQ(first->model, &pieces[0]);
    EXPECT_EQ(first->bound, &bounds[0]);
    EXPECT_EQ(first->xmax, 5);
    EXPECT_EQ(first->rmax, 7);
    EXPECT_EQ(first->n_wheels, 0);
    EXPECT_EQ(first->n_debris, 0);
    // Offset (4, 0, 2) from the mirrored frame: world (1004, 100, 62).
    EXPECT_EQ(first->R, Real3(1004, 100, 62));
    EXPECT_EQ(first->x, 1004);
    for (const MovingObject* p : {static_cast<const MovingObject*>(first), static_cast<const MovingObject*>(second)}) {
        for (double v : {p->V.x, p->V.y, p->V.z}) {
            const double n = v / 0.5;
            EXPECT_EQ(n, std::floor(n));
            EXPECT_GE(n, -64);
            EXPECT_LE(n, 63);
        }
        for (double w : {p->W.x, p->W.y, p->W.z}) {
            const double n = std::round(w / 0.01);
            EXPECT_NEAR(w, n * 0.01, 1e-12);
            EXPECT_GE(n, 0);
            EXPECT_LE(n, 255);
        }
    }
    debrisList.Close();
    debrisList.Open();

    // No debris models: nothing made.
    car.n_debris = 0;
    EXPECT_EQ(car.blast(64, 1), 0);
    EXPECT_EQ(debrisList.count, 0);
}
