// A vehicle's weapon slot: the mounted gun and its shot kind, the fire request by item kind and the per-frame
// launch and reload step.
#pragma once

#include <cstdint>

#include "core/math3d.h"

class BaseObject;
class StuffObject;
class TovrelUnit;
struct BulletControlType;

// Slot states.
enum WeaponSlotState : int32_t { SLOT_SHOT_REQUESTED = 0, SLOT_READY = 1, SLOT_RELOADING = 2 };

struct WeaponSlot {
    int32_t netId = 0;
    int32_t itemId = 0;
    int32_t number = 0;
    StuffObject* item = nullptr;
    const BulletControlType* bulletType = nullptr;  // null: nothing mounted
    int32_t launchSpeed = 0;
    int32_t frames = 0;                   // frames since the last launch
    int32_t state = SLOT_READY;
    Int3 launchPoint;
    Matrix33 launchOrientation;
    TovrelUnit* owner = nullptr;
    int32_t homing = 0;
    BaseObject* target = nullptr;
    BaseObject* sightedTarget = nullptr;
    int32_t shotsFired = 0, shotsAnnounced = 0;
    uint8_t slotByte = 0;

    // Empties the slot for its owner.
    void init(int slotNumber, TovrelUnit* unit, uint8_t byte);
    // Mounts the gun item with its shot kind (the gun's own record until guns carry one): ready, counters 0.
    void mount(StuffObject* gun, const BulletControlType* record);
    // Empties the slot (the state stays as it was).
    void unmount();
    // The fire request of the mounted item's kind (kinds 1, 2, 5, 6, 8 with charges, 7, 73 to 75).
    void fire();
    // One frame: the launch of a requested shot by its kind, or the reload.
    void fire_step();
};

// The damage a shot kind deals per frame of reload: power / wait time (the power itself for a wait of 0).
int32_t weapon_damage_rate(const BulletControlType& record);

// Sets up every slot that the unit's matrix lists (slot number, owner, slot byte).
void init_weapon_slots(TovrelUnit& unit);
// The damage rate of the unit's matrix: the sum of weapon_damage_rate over its slots that hold a shot kind.
int32_t matrix_damage_rate(const TovrelUnit& unit);
// The unit's damage rate recomputed from its slots.
void tovrel_update_fire_rate(TovrelUnit& unit);
