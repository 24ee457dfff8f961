// Tests of Object's model side: constructor defaults, body colour, shared state copies, borrowed shapes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "fixtures/c3d_writer.h"
#include "fixtures/child.h"
#include "fixtures/model_files.h"
#include "fixtures/tempdir.h"
#include "object_view_env.h"
#include "terrain/color_id.h"
#include "terrain/object.h"

using namespace fixtures;

namespace {

std::string record(const std::string& message, int code, int value) {
    return "Abbort: " + message + " code:" + std::to_string(code) + " val:" + std::to_string(value) + "\nSubj:";
}

// Three catalogue-like objects with different shapes, loaded from files in a temporary directory.
struct Shapes {
    ModelFiles files;
    Object car, animated, block;
    Shapes() {
        files.load(car, "car.m3d", cubeVehicle(), 128);
        files.load(animated, "pair.a3d", animatedPair(), 256);
        M3DFile b = tetrahedronFile(30);
        b.xmax = 30;
        b.rmax = 45;
        b.colorOffset = 176;
        b.colorShift = 4;
        files.load(block, "block.m3d", b, 64);
        block.mass = 7.5;
    }
    ~Shapes() {
        car.free_models();
        animated.free_models();
        block.free_models();
    }
};

}  // namespace

TEST(ObjectModelSide, FreshObjectDefaults) {
    object_test::ViewGuard guard;  // the colour-id table as the game starts
    Object o;
    EXPECT_EQ(o.ID, 64);
    EXPECT_EQ(o.n_models, 0);
    EXPECT_EQ(o.models, nullptr);
    EXPECT_EQ(o.model, nullptr);
    EXPECT_EQ(o.bound, nullptr);
    EXPECT_EQ(o.frame_phase, 0);
    EXPECT_EQ(o.scale_size, 1.0);
    EXPECT_EQ(o.scale_size_copy, 1.0);
    EXPECT_EQ(o.body_color_offset, ColorIdTable[7].base);
    EXPECT_EQ(o.body_color_offset, 128);
    EXPECT_EQ(o.body_color_shift, 3);
    EXPECT_EQ(o.slot_mask, 0);
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(o.slot_data[n], nullptr);
    EXPECT_EQ(o.saved_shape, nullptr);
    EXPECT_EQ(o.n_wheels, 0);
    EXPECT_EQ(o.n_debris, 0);
    EXPECT_EQ(o.parameter_file[0], '\0');
    // Base-object and motion fields.
    EXPECT_EQ(o.dynamicState, 0);
    EXPECT_EQ(o.Visibility, 0);
    EXPECT_EQ(o.radius, 0);
    EXPECT_EQ(o.x, o.prevX);
    EXPECT_EQ(o.draw_matrix, Matrix33::identity());
    EXPECT_EQ(o.A_l2g, Matrix33::identity());
    EXPECT_EQ(o.A_g2l, Matrix33::identity());
    EXPECT_EQ(o.J_inv, Matrix33::identity());
    EXPECT_EQ(o.R, Real3());
    EXPECT_EQ(o.V, Real3());
    EXPECT_EQ(o.W, Real3());
    EXPECT_EQ(o.correction, Real3());
    EXPECT_EQ(o.skyfarmer_direction, Real3());
    EXPECT_EQ(o.active, 0);
    EXPECT_EQ(o.collision_partner, nullptr);
}

TEST(ObjectModelSide, SetColorIdRange) {
    object_test::ViewGuard guard;
    Object o;
    o.set_color_id(25);
    EXPECT_EQ(o.body_color_offset, 0);
    EXPECT_EQ(o.body_color_shift, 0);
    o.set_color_id(2);
    EXPECT_EQ(o.body_color_offset, 176);
    EXPECT_EQ(o.body_color_shift, 4);
    for (int id : {26, 300, -1}) {
        ChildResult r = runInChild([id] {
            Object bad;
            bad.set_color_id(id);
        });
        EXPECT_EQ(r.exitCode, 1) << id;
        EXPECT_EQ(r.log, record("Bad color id", 1, id)) << id;
    }
}

TEST(ObjectModelSide, CopyStateSharesTheModelsAndKeepsTheBaseFields) {
    Shapes s;
    s.car.rudder = 300;
    s.car.draw_mode = 2;
    s.car.x = 999;
    Object world;
    world.x = 100;
    world.y = 200;
    world.Status = 5;
    world.dynamicState = 0x30;
    world.copy_state(s.car);
    EXPECT_EQ(world.model, s.car.model);
    EXPECT_EQ(world.models, s.car.models);
    EXPECT_EQ(world.wheels, s.car.wheels);
    EXPECT_EQ(world.debris_models, s.car.debris_models);
    EXPECT_EQ(world.n_wheels, 2);
    EXPECT_EQ(world.slot_mask, s.car.slot_mask);
    EXPECT_EQ(world.scale_size, 0.5);
    EXPECT_EQ(world.rudder, 300);
    EXPECT_EQ(world.draw_mode, 2);
    EXPECT_EQ(world.body_color_offset, s.car.body_color_offset);
    EXPECT_STREQ(world.parameter_file, s.car.parameter_file);
    // The base-object part stays.
    EXPECT_EQ(world.x, 100);
    EXPECT_EQ(world.y, 200);
    EXPECT_EQ(world.Status, 5);
    EXPECT_EQ(world.dynamicState, 0x30);
    // Only the catalogue entry frees (the world object's destructor leaves the shared models alone; a double
    // free would be reported by the address sanitizer).
}

TEST(ObjectModelSide, BorrowBorrowAgainRestoreReturnsToTheFirstBorrowedShape) {
    Shapes s;
    Object unit;
    unit.copy_state(s.car);
    unit.rudder = 17;
    unit.x = 55;
    unit.R.x = 55;  // the position update after each borrow rebuilds x from R

    unit.borrow_shape(&s.block);
    EXPECT_EQ(unit.model, s.block.model);
    EXPECT_EQ(unit.mass, 7.5);
    EXPECT_EQ(unit.body_color_offset, 176);
    EXPECT_EQ(unit.rudder, 17);  // the motion state is not part of the shape
    ASSERT_NE(unit.saved_shape, nullptr);
    EXPECT_EQ(unit.saved_shape->model, s.car.model);

    unit.borrow_shape(&s.animated);
    EXPECT_EQ(unit.model, s.animated.model);
    EXPECT_EQ(unit.n_models, 2);
    ASSERT_NE(unit.saved_shape, nullptr);
    EXPECT_EQ(unit.saved_shape->model, s.block.model);  // the copy holds the borrowed state

    unit.borrow_shape(nullptr);
    EXPECT_EQ(unit.model, s.block.model);
    EXPECT_EQ(unit.n_models, 1);
    EXPECT_EQ(unit.mass, 7.5);
    EXPECT_EQ(unit.saved_shape, nullptr);
    EXPECT_EQ(unit.x, 55);

    // Without a saved shape nothing is copied.
    unit.borrow_shape(nullptr);
    EXPECT_EQ(unit.model, s.block.model);
    EXPECT_EQ(unit.saved_shape, nullptr);

    // A borrowed shape still kept when the object goes is released with it; its copy shares the catalogue's
    // models, which the copy's own destruction leaves alone (a second free would stop the address sanitizer).
    {
        Object other;
        other.copy_state(s.car);
        other.borrow_shape(&s.block);
        ASSERT_NE(other.saved_shape, nullptr);
        EXPECT_EQ(other.saved_shape->model, s.car.model);
        EXPECT_EQ(other.saved_shape->saved_shape, nullptr);
    }
    // The catalogue's model is still whole (reading freed memory would stop the address sanitizer).
    ASSERT_NE(s.car.model, nullptr);
    EXPECT_GT(s.car.model->num_poly, 0);
    for (int i = 0; i < s.car.model->num_vert; ++i)
        EXPECT_EQ(std::abs(s.car.model->vertices[i].x), 40) << i;  // the corners of the 40-unit cube
}

TEST(ObjectModelSide, FreeModelsClearsTheModelSide) {
    Shapes s;
    Object& o = s.car;
    Object gun;
    o.set_slot_data(0, &gun);
    ASSERT_EQ(o.slot_data[0], &gun);
    o.frame_phase = 99;
    o.free_models();
    EXPECT_EQ(o.n_models, 0);
    EXPECT_EQ(o.models, nullptr);
    EXPECT_EQ(o.model, nullptr);
    EXPECT_EQ(o.bound, nullptr);
    EXPECT_EQ(o.wheels, nullptr);
    EXPECT_EQ(o.n_wheels, 0);
    EXPECT_EQ(o.debris_models, nullptr);
    EXPECT_EQ(o.debris_bounds, nullptr);
    EXPECT_EQ(o.n_debris, 0);
    EXPECT_EQ(o.frame_phase, 0);
    EXPECT_EQ(o.slot_mask, 0);
    EXPECT_EQ(o.slot_data[0], nullptr);
    // A second free (the Shapes destructor) finds nothing left to free.
}
