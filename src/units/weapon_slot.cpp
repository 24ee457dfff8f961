// Weapon slots: mounting, the fire request by item kind with its charges, cash and sounds, and the per-frame
// launch and reload step by shot kind.
#include "units/weapon_slot.h"

#include <cstdint>

#include "game/sound/sound_effects.h"
#include "interface/aci_cash.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit.h"
#include "units/unit_matrix.h"
#include "world/bullet_object.h"
#include "world/items_dispatcher.h"

namespace {

// The shot sound, panned by the player's x minus the owner's x the shorter way round; only with a player.
void shotSound(int id, const TovrelUnit& owner) {
    const TovrelUnit* player = actionDispatcher.playerUnit;
    if (!player) return;
    soundPlay(static_cast<SoundID>(id), 0, ((player->x - owner.x + 1024) & 2047) - 1024);
}

}  // namespace

int32_t weapon_damage_rate(const BulletControlType& r) { return r.waitTime ? r.power / r.waitTime : r.power; }

void WeaponSlot::init(int slotNumber, TovrelUnit* unit, uint8_t byte) {
    number = slotNumber;
    owner = unit;
    slotByte = byte;
    netId = 0;
    item = nullptr;
    bulletType = nullptr;
    itemId = 0;
    launchSpeed = frames = 0;
    shotsFired = shotsAnnounced = 0;
    target = sightedTarget = nullptr;
}

void WeaponSlot::mount(StuffObject* gun, const BulletControlType* record) {
    item = gun;
    bulletType = record;
    launchSpeed = frames = 0;
    state = SLOT_READY;
    homing = 0;
    target = sightedTarget = nullptr;
    itemId = gun ? gun->NetID : 0;
    shotsFired = shotsAnnounced = 0;
}

void WeaponSlot::unmount() {
    bulletType = nullptr;
    item = nullptr;
    itemId = 0;
    launchSpeed = frames = 0;
    shotsFired = shotsAnnounced = 0;
}

void WeaponSlot::fire() {
    if (!owner || !item || !bulletType) return;
    if (state != SLOT_READY || owner->disguiseFlag || !owner->collisionsOn) return;
    target = nullptr;
    int sound = -1;
    switch (item->itemCode) {
    case 1: case 2: case 5: case 6: case 8:
        if (item->charges > 0) {
            --item->charges;
            state = SLOT_SHOT_REQUESTED;
            sound = item->itemCode <= 2 ? 11 : item->itemCode == 5 ? 14 : item->itemCode == 6 ? 15 : 16;
        }
        break;
    case 7:
        if (owner == actionDispatcher.playerUnit) {
            if (aciCash < 6) break;
            aciCash -= 5;
        }
        state = SLOT_SHOT_REQUESTED;
        sound = 17;
        break;
    case 73: case 74: case 75:
        state = SLOT_SHOT_REQUESTED;
        sound = 12;
        break;
    default:
        break;
    }
    if (sound >= 0) shotSound(sound, *owner);
}

void WeaponSlot::fire_step() {
    if (!owner || !bulletType) return;
    if (state == SLOT_SHOT_REQUESTED) {
        frames = 0;
        launchOrientation = owner->A_l2g;
        const int kind = bulletType->bulletId;
        if (kind == BULLET_ROCKET || kind == BULLET_FIRE_BALL || kind == BULLET_TERMINATOR || kind == BULLET_LASER) {
            launchSpeed = 0;
            launchPoint = Int3(owner->x, owner->y, owner->z);
            if (kind != BULLET_LASER) target = sightedTarget;
            const int count = kind == BULLET_LASER ? bulletType->tapeSize : 1;
            for (int i = 0; i < count; ++i)
                bulletList.create_bullet()->launch_from_slot(launchPoint, launchOrientation, launchSpeed, target,
                                                             *bulletType, owner);
        }
        if (kind != BULLET_CHAIN_GUN) state = SLOT_RELOADING;
        return;
    }
    if (state == SLOT_RELOADING && ++frames > bulletType->waitTime) state = SLOT_READY;
}

void init_weapon_slots(TovrelUnit& unit) {
    const UnitMatrix* m = unit.slotLayout;
    if (!m || !m->slotNumbers) return;
    for (int i = 0; i < m->slotCount; ++i) {
        const int n = m->slotNumbers[i];
        if (n >= 0 && n < 8) unit.slots[n].init(n, &unit, static_cast<uint8_t>(n));
    }
}

int32_t matrix_damage_rate(const TovrelUnit& unit) {
    const UnitMatrix* m = unit.slotLayout;
    if (!m || !m->slotNumbers) return 0;
    int64_t sum = 0;
    for (int i = 0; i < m->slotCount; ++i) {
        const int n = m->slotNumbers[i];
        if (n >= 0 && n < 8 && unit.slots[n].bulletType) sum += weapon_damage_rate(*unit.slots[n].bulletType);
    }
    return static_cast<int32_t>(sum > INT32_MAX ? INT32_MAX : sum);
}

void tovrel_update_fire_rate(TovrelUnit& unit) { unit.damageRate = matrix_damage_rate(unit); }
