// Shots in flight: the bullet object made from a shot kind record, its list, and the shared explosion at a point.
#pragma once

#include <cstdint>

#include "core/math3d.h"
#include "core/object_lists.h"
#include "core/world_object.h"
#include "world/bullet_control.h"

// The reasons a bullet ends.
enum BulletEndReason : int { BULLET_END_HIT = 0, BULLET_END_LIFE = 1, BULLET_END_VEHICLE = 2 };

class BulletObject : public BaseObject, public BulletControlType {
public:
    int32_t terrainWord = 0;               // result of the last ground test
    int32_t vx = 0, vy = 0, vz = 0;        // velocity, map units per frame
    int32_t steerX = 0, steerY = 0, steerZ = 0;
    BaseObject* target = nullptr;          // what the bullet steers at, or none
    int32_t frame = 0;                     // animation frame of the look
    GeneralObject* shooter = nullptr;      // the shooting unit, or none
    int32_t savedX = 0, savedY = 0, savedZ = 0;  // position before the last flight step
    void* light = nullptr;                 // its light point, or none
    int32_t targetX = 0, targetY = 0, targetZ = 0;
    int32_t recordIndex = 0;

    // The remaining life lives in the record's spare field.
    int32_t& life() { return reserved; }

    void Init() override;
    void Quant() override;
    void Move() override;
    void Touch(GeneralObject* other) override;
    void DrawQuant() override;

    // A shot from `from` toward `to`, `target` followed when steering, `record` its kind, `shooter` or none;
    // the kind's speed plus `extraSpeed`.
    void launch(const Int3& from, const Int3& to, BaseObject* followed, const BulletControlType& record,
                GeneralObject* shooterUnit, int extraSpeed);
    // A shot from a weapon slot: from the slot's launch point along its 3 by 3 direction matrix (column 0 the
    // forward axis) at the kind's speed, plus `slotSpeed` with "Speed"; "Aim" with a target points straight at
    // it; the radius is the kind's.
    void launch_from_slot(const Int3& point, const Matrix33& direction, int slotSpeed, BaseObject* followed,
                          const BulletControlType& record, GeneralObject* shooterUnit);
    // The end of the bullet by reason (BulletEndReason): marked for removal, then the effects.
    void explode(int reason);
    // The fields every launch sets: position, owner, record values, steering and counters.
    void start_flight(const Int3& from, const BulletControlType& record, BaseObject* followed,
                      GeneralObject* shooterUnit);

    // Stops its light point, if any.
    void stop_light();

private:
    void move_light(int lx, int ly, int lz);
    void move_by_velocity();
    // Within reach of a running barrier: the velocity turns along it and the step is made again from the saved
    // position.
    void turn_at_barrier();
    void crater_step();
    void water_splash();
};

class BulletList : public UnitBaseListType {
public:
    // The bullet's light is stopped before it is unlinked and deleted.
    void FreeUnit(BaseObject* object) override;
    // A new bullet, Init done, in this list and the all-objects list.
    BulletObject* create_bullet();
};
extern BulletList bulletList;

// create_bullet followed by launch with record `bulletType` (ignored when outside the table) and no shooter.
void launch_bullet(const Int3& from, const Int3& to, int bulletType, BaseObject* followed = nullptr, int extraSpeed = 0);

// The shared explosion at a point; a negative argument leaves that part out.
void explode_at_point(const Int3& point, int mapPointType, int deformSet, int deformValue, int explosionPool,
                      int fireBallSet);

// The velocity of `speed` from `from` toward `to` (x and y the shorter way round); zero when they coincide.
Int3 bullet_aim_velocity(const Int3& from, const Int3& to, int speed);
