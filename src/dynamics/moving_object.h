// MovingObject: the world object that moves by the dynamics: the control impulses, the per-frame motion of each
// kind (vehicle, body, insect, sky farmer, fish), throws, contacts between objects, the vehicle's blast and its
// driving commands. It adds no fields to terrain's Object, whose motion fields these steps work on.
#pragma once

#include "core/math3d.h"
#include "terrain/object.h"

class MovingObject : public Object {
public:
    // Control impulses.
    void step_traction(int direction);
    void step_rudder(int direction);
    void brake();
    void side_impulse(int side);
    void push(const Real3& direction, int power, int spin);
    void push_by_angles(int azimuth, int power, int polar, int spin);
    void jump();
    // Motion: the per-frame entry, the vehicle driver and its sub-step, the other kinds' steps.
    void motion_quant();
    void vehicle_motion(double dt);
    void vehicle_step(double dt, int final);
    void body_motion(double dt);
    void body_step(double dt);
    void insect_step();
    void skyfarmer_step(double timeScale);
    void skyfarmer_start(int x, int y, int heading);
    void skyfarmer_heading(const Real3& direction);
    void skyfarmer_leave();
    void fish_step(double timeScale);
    // Gives a thrown item the launch state that lands it on the target point.
    void throw_to(int x, int y, int z, int targetX, int targetY);
    // Object-to-object contact: touches, the impulse of two solid bodies, damage between vehicles.
    void collide(MovingObject& other);
    // 1 when one of this vehicle's wheels drives over the small object.
    int runs_over(const Object& small) const;
    // Breaks the vehicle into debris objects; the number made.
    int blast(int spread, int value);
    // Driving commands (codes 0..20), the player's keys, and the bound model against the terrain.
    void command(int code, int value);
    void keyboard_commands();
    int bound_touches(int type);
    int bound_free();
};
