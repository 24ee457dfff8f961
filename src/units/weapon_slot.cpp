// Weapon slots: set-up, mounting and unmounting, and the fire request by item kind with its charges, refills,
// cash and sounds.
#include "units/weapon_slot.h"

#include <cstdint>

#include "terrain/map_geometry.h"
#include "core/sound_effects.h"
#include "universe/player_cash.h"
#include "world/interface_calls.h"
#include "network/net_buffers.h"
#include "network/net_catalogue.h"
#include "network/net_connect.h"
#include "network/net_players.h"
#include "units/action_dispatcher.h"
#include "units/release_object.h"
#include "units/tovrel_unit.h"
#include "units/unit_matrix.h"
#include "world/bullet_control.h"
#include "world/items_dispatcher.h"

namespace {

// Sets up weapon slots, mounts and unmounts guns, and decides whether a fire request becomes a
// shot. init ties a slot to its unit, mount gives it a gun and shot kind, and fire checks charges
// or cash and then only marks the shot as requested; the per-frame step launches it. For units
// driven here, changes are also announced to the network, and mounting or unmounting recomputes
// the damage rate. A shot count in each update lets other players see how many shots to replay.
bool ownUnit(const TovrelUnit& unit) {
    return (unit.Status & STATUS_DRIVEN_HERE) || &unit == actionDispatcher.playerUnit;
}

// An item leaves the unit for good: references dropped, off the player's display, back to its pool, out of the
// cargo.
void discardItem(TovrelUnit& unit, StuffObject* item) {
    release_object(item, 1);
    if (ownUnit(unit)) {
        for (StuffObject*& active : actionDispatcher.activeItems)
            if (active == item) active = nullptr;
        interfaceCalls.sendEvent(ACI_EVENT_REMOVE_ITEM, item, 0);
    }
    unit.remove_item(item);
    // The push comes last: once back in its pool the item can be handed out again, so nothing may
    // still refer to it.
    if (item->owner) item->owner->push(item);
}

// The sound of a shot of the item kind.
int fireSound(int32_t kind) {
    // This differs from the replay table: kind 6 sounds 15 here and 14 in a replay, and kinds 73
    // to 75 have no replay sound.
    switch (kind) {
    case 5: return 14;
    case 6: return 15;
    case 73: case 74: case 75: return 12;
    default: return weapon_replay_sound(kind);
    }
}

}  // namespace

// Integer division: power 50 over a wait of 20 gives 2, and a power below the wait gives 0.
int32_t weapon_damage_rate(const BulletControlType& r) { return r.waitTime ? r.power / r.waitTime : r.power; }

void weapon_shot_sound(int id, const TovrelUnit& owner) {
    const TovrelUnit* player = actionDispatcher.playerUnit;
    if (!player || id < 0) return;
    soundPlay(static_cast<SoundID>(id), 0, wrapDX(player->x - owner.x));
}

int weapon_replay_sound(int32_t kind) {
    switch (kind) {
    case 1: case 2: return 11;
    case 3: case 4: return 13;
    case 5: case 6: return 14;
    case 7: return 17;
    case 8: return 16;
    case 9: case 10: return 12;
    default: return -1;
    }
}

TovrelUnit* nearest_visible_unit(const TovrelUnit& from) {
    TovrelUnit* best = nullptr;
    int64_t bestDistance = 0;
    for (BaseObject* p = actionDispatcher.tail; p; p = p->older) {
        if (p == &from || p->Visibility != 1) continue;
        const int64_t dx = wrapDX(p->x - from.x), dy = wrapDY(p->y - from.y);
        // Height is ignored, and the sum is 64-bit so the squares cannot overflow.
        const int64_t d = dx * dx + dy * dy;
        // The first candidate is taken whatever its distance, so the starting 0 is never compared.
        if (!best || d < bestDistance) {
            best = static_cast<TovrelUnit*>(p);
            bestDistance = d;
        }
    }
    return best;
}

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
    // A null unit leaves a blank slot and touches neither a mount point nor the network.
    if (!unit) return;
    unit->set_slot_data(slotNumber, nullptr);
    if (net_game_on && ownUnit(*unit)) {
        netId = netIdCreate(NETCLASS_WEAPON_SLOT);
        net_send_buffer.create_object(netId, unit->x, unit->y, 0);
        // The body is owner, slot byte, item, shot count and target, 17 bytes. send_update writes
        // the same order and weapon_slot_receive reads it, so they must change together.
        net_send_buffer.put32(unit->NetID);
        net_send_buffer.put8(slotByte);
        net_send_buffer.put32(0);
        net_send_buffer.put32(0);
        net_send_buffer.put32(0);
        net_send_buffer.end_event();
    }
}

void WeaponSlot::mount(StuffObject* gun) {
    item = gun;
    bulletType = gun_bullet(gun);
    launchSpeed = frames = 0;
    state = SLOT_READY;
    homing = 0;
    target = sightedTarget = nullptr;
    itemId = gun ? gun->NetID : 0;
    // The counters are zeroed before the update goes out, so other players get the new gun's id
    // with a shot count of 0.
    shotsFired = shotsAnnounced = 0;
    if (gun) gun->slotIndex = number;
    if (!owner) return;
    owner->set_slot_data(number, gun);
    if (ownUnit(*owner)) {
        send_update(0);
        tovrel_update_fire_rate(*owner);
    }
}

void WeaponSlot::unmount() {
    // A gun used up by its last shot is no longer in item here, so this does not write to
    // something already back in its pool.
    if (item) item->slotIndex = -1;
    bulletType = nullptr;
    item = nullptr;
    itemId = 0;
    launchSpeed = frames = 0;
    shotsFired = shotsAnnounced = 0;
    if (!owner) return;
    owner->set_slot_data(number, nullptr);
    if (ownUnit(*owner)) {
        // The rate is summed from the slots' shot kinds, so it can only be recomputed after
        // bulletType is cleared.
        tovrel_update_fire_rate(*owner);
        send_update(0);
    }
}

void WeaponSlot::remove_net() {
    if (!owner) return;
    owner->set_slot_data(number, nullptr);
    if (net_game_on && ownUnit(*owner) && netId) {
        net_send_buffer.delete_object(netId);
        net_send_buffer.end_event();
    }
}

void WeaponSlot::send_update(int32_t targetId) const {
    if (!net_game_on || !owner || !ownUnit(*owner) || !netId) return;
    net_send_buffer.update_object(netId, owner->x, owner->y, 0);
    net_send_buffer.put32(owner->NetID);
    net_send_buffer.put8(slotByte);
    net_send_buffer.put32(itemId);
    net_send_buffer.put32(shotsFired);
    net_send_buffer.put32(targetId);
    net_send_buffer.end_event();
}

bool WeaponSlot::refill(int32_t kind) {
    // The mounted gun is left out of the search. That matters for kinds 9 and 10, which refill
    // from another gun of their own kind and would otherwise find themselves.
    StuffObject* ammo = owner->find_other_item(kind, item);
    if (!ammo) return false;
    // The charges are replaced, not added. The callers refill only at zero or below, so nothing is
    // lost, and they must be copied before the ammunition is discarded.
    item->charges = ammo->charges;
    if (kind == item->itemCode) item->param1 = ammo->param1;
    discardItem(*owner, ammo);
    return true;
}

void WeaponSlot::fire() {
    if (!owner || !item || !bulletType) return;
    // Only a ready slot accepts a request, so asking every frame still gives one shot per reload.
    if (state != SLOT_READY || owner->disguiseFlag || !owner->collisionsOn) return;
    target = nullptr;
    const int32_t kind = item->itemCode;
    bool shot = false;
    switch (kind) {
    case 1: case 2: case 5: case 6:
        if (item->charges > 0) {
            --item->charges;
            shot = true;
        }
        break;
    case 3: case 4:
        // An empty gun spends the request on refilling and does not shoot; the next request fires.
        // Homing ammunition is preferred, and the choice is remembered in homing until the next
        // refill or mount.
        if (item->charges > 0) {
            --item->charges;
            shot = true;
            if (homing) target = nearest_visible_unit(*owner);
        } else if (refill(WEAPON_AMMO_HOMING)) {
            homing = 1;
        } else if (refill(WEAPON_AMMO_PLAIN)) {
            homing = 0;
        }
        break;
    case 7:
        if (ownUnit(*owner)) {
            // A shot costs 5 but needs 6: with 6 the player keeps 1, with 5 the shot is refused.
            // Units not driven here pay nothing.
            if (aciCash < 6) break;
            aciCash -= 5;
            if (net_game_on) {
                const uint32_t cash = static_cast<uint32_t>(aciCash);
                // The cash goes low byte first into bytes 4 to 7 of the player body: 300 becomes
                // 44, 1, 0, 0.
                for (int i = 0; i < 4; ++i) net_own_body[4 + i] = static_cast<uint8_t>(cash >> (8 * i));
                net_send_player_body(&net_own_body);
            }
        }
        shot = true;
        break;
    case 8:
        if (item->charges > 0) {
            --item->charges;
            shot = true;
        } else {
            refill(WEAPON_AMMO_KIND8);
        }
        break;
    case 9: case 10:
        // Kind 9 fires only while one of the three lowest dynamicState bits is set; kind 10 has no
        // such condition.
        if (kind == 9 && !(owner->dynamicState & 0x7)) break;
        target = nearest_visible_unit(*owner);
        --item->charges;
        shot = true;
        // The charge is already taken, so a gun with 1 left still fires this shot and then refills
        // from a spare or leaves the unit.
        if (item->charges <= 0 && !refill(kind)) {
            // The gun is used up: it leaves the unit now; the slot launches the last shot in its step and is
            // emptied there.
            StuffObject* gun = item;
            gun->slotIndex = -1;
            // Cleared before the discard so the slot no longer points at the gun. bulletType
            // stays, because launch() still needs it.
            item = nullptr;
            discardItem(*owner, gun);
            usedUp = 1;
        }
        break;
    case 73: case 74: case 75:
        shot = true;
        break;
    default:
        break;
    }
    if (!shot) return;
    state = SLOT_SHOT_REQUESTED;
    ++shotsFired;
    // The announced target prefers the spy target, but the slot's own target is left as it is.
    const BaseObject* aim = actionDispatcher.spyTarget ? actionDispatcher.spyTarget : target;
    send_update(aim ? aim->NetID : 0);
    weapon_shot_sound(fireSound(kind), *owner);
}

void init_weapon_slots(TovrelUnit& unit) {
    const UnitMatrix* m = unit.slotLayout;
    if (!m || !m->slotNumbers) return;
    for (int i = 0; i < m->slotCount; ++i) {
        const int n = m->slotNumbers[i];
        // The layout's numbers index the slots directly, so one outside 0 to 7 is skipped.
        if (n >= 0 && n < 8) unit.slots[n].init(n, &unit, static_cast<uint8_t>(n));
    }
}

void remove_weapon_slots_net(TovrelUnit& unit) {
    const UnitMatrix* m = unit.slotLayout;
    if (!m || !m->slotNumbers) return;
    for (int i = 0; i < m->slotCount; ++i) {
        const int n = m->slotNumbers[i];
        if (n >= 0 && n < 8) unit.slots[n].remove_net();
    }
}

int32_t matrix_damage_rate(const TovrelUnit& unit) {
    const UnitMatrix* m = unit.slotLayout;
    if (!m || !m->slotNumbers) return 0;
    // Summed in 64 bits and capped at the end, so large rates stop at INT32_MAX instead of turning
    // negative.
    int64_t sum = 0;
    for (int i = 0; i < m->slotCount; ++i) {
        const int n = m->slotNumbers[i];
        if (n >= 0 && n < 8 && unit.slots[n].bulletType) sum += weapon_damage_rate(*unit.slots[n].bulletType);
    }
    return static_cast<int32_t>(sum > INT32_MAX ? INT32_MAX : sum);
}

void tovrel_update_fire_rate(TovrelUnit& unit) { unit.damageRate = matrix_damage_rate(unit); }
