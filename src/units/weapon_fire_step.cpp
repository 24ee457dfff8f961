// Weapon slots: the per-frame launch and reload step by shot kind, the launch point on the model's mount point
// and the sight test of a target.
#include <algorithm>
#include <cstdint>

#include "terrain/map_geometry.h"
#include "world/interface_calls.h"
#include "terrain/fixed_tables.h"
#include "terrain/vmap.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit.h"
#include "units/weapon_slot.h"
#include "world/bullet_object.h"
#include "world/items_dispatcher.h"
#include "world/horde.h"
#include "world/jump_ball.h"

namespace {

// Turns requested shots into projectiles, counts the reload and tests whether a target can be hit.
// fire_step runs once a frame: a slot in the requested state launches and normally goes to
// reloading, then becomes ready when its frame count passes the wait time. launch picks the
// projectile by the shot kind and uses the orientation that fire_step has just stored. in_sight
// leaves its finding in sightedTarget, which a later launch hands to guided shots. Launch points
// are wrapped onto the map, which is 2048 wide in x.
Int3 wrapped(int x, int y, int z) { return Int3(x & 2047, MapRowMask ? (y & MapRowMask) : y, z); }

// The owner's position raised by `k` times its radius.
Int3 raisedPoint(const TovrelUnit& u, int k) { return wrapped(u.x, u.y, u.z + k * u.radius); }

}  // namespace

// Without an owner this is the default point. A slot number outside 0 to 2, or a clear bit in the
// owner's slot mask, gives the owner's own position.
Int3 WeaponSlot::mount_point() const {
    if (!owner) return Int3();
    int x = owner->x, y = owner->y, z = owner->z;
    if (number >= 0 && number < 3 && (owner->slot_mask >> number & 1)) {
        const Int3& p = owner->slot_positions[number];
        const double k = owner->scale_size;
        // The mount point is in model coordinates, so it is scaled first, then turned into map
        // axes and rounded.
        const Real3 d = owner->A_l2g * Real3(p.x * k, p.y * k, p.z * k);
        x += round_to_int(d.x);
        y += round_to_int(d.y);
        z += round_to_int(d.z);
    }
    // An owner at x 2040 with a mount 20 further on gives 2060, which wraps to 12.
    return wrapped(x, y, z);
}

void WeaponSlot::launch() {
    const BulletControlType& r = *bulletType;
    switch (r.bulletId) {
    case BULLET_ROCKET: case BULLET_FIRE_BALL: case BULLET_TERMINATOR: case BULLET_LASER: {
        // A reversing owner at speed -30 adds 0, not a backward push.
        launchSpeed = std::max(0, owner->speed);
        launchPoint = mount_point();
        int count = 1;
        if (r.bulletId == BULLET_LASER) {
            // All beams of one laser shot leave in the same frame from the same point, and keep
            // the target already in the slot.
            count = r.tapeSize;
        } else {
            const bool player = owner == actionDispatcher.playerUnit || (owner->Status & STATUS_DRIVEN_HERE);
            // This replaces the target chosen at the fire request. The spy target counts only for
            // a unit driven here; otherwise the last sight test decides, and null means no target.
            target = player && actionDispatcher.spyTarget ? actionDispatcher.spyTarget : sightedTarget;
        }
        for (int i = 0; i < count; ++i)
            bulletList.create_bullet()->launch_from_slot(launchPoint, launchOrientation, launchSpeed, target, r,
                                                         owner);
        state = SLOT_RELOADING;
        break;
    }
    case BULLET_JUMP_BALL: {
        launchPoint = raisedPoint(*owner, 2);
        const int count = r.targetMode == BULLET_TARGET_CONTROL ? r.tapeSize : 1;
        for (int i = 0; i < count; ++i)
            jumpBallList.create_jump_ball()->launch(launchPoint, launchOrientation, r, owner);
        state = SLOT_RELOADING;
        break;
    }
    case BULLET_HORDE:
        launchPoint = raisedPoint(*owner, 2);
        hordeList.create_horde()->init_at(launchPoint.x, launchPoint.y, launchPoint.z, 20, 240, 400, owner);
        state = SLOT_RELOADING;
        break;
    case BULLET_HYPNOTISE: {
        StuffObject* thrown = item;
        TovrelUnit* unit = owner;
        if (thrown) {
            thrown->timer = r.lifeTime;
            if (unit == actionDispatcher.playerUnit) {
                // For the player's unit the dispatcher and the display must let go of the item
                // too; other units only drop it from their own records.
                actionDispatcher.release_item(thrown);
                unit->ItemRemoved(thrown);
                interfaceCalls.sendEvent(ACI_EVENT_REMOVE_ITEM, thrown, 0);
            } else {
                unit->ItemRemoved(thrown);
            }
            const Int3 from = raisedPoint(*unit, 4);
            const Real3 ahead = unit->groundMatrix * Real3(100, 0, 0);
            const Int3 to = wrapped(unit->x + round_to_int(ahead.x), unit->y + round_to_int(ahead.y),
                                   unit->z + round_to_int(ahead.z));
            thrown->carrier = unit;
            thrown->DropFromUnit(from.x, from.y, from.z, 1, to.x, to.y);
        }
        unmount();
        // unmount leaves the state alone, and fire_step skips a slot without a shot kind, so no
        // reload could ever make this slot ready again.
        state = SLOT_READY;
        break;
    }
    default:
        // "ChainGun" launches nothing; it reloads like every other kind.
        state = SLOT_RELOADING;
        break;
    }
}

void WeaponSlot::fire_step() {
    if (!owner || !bulletType) return;
    if (state == SLOT_SHOT_REQUESTED) {
        frames = 0;
        // The orientation is taken in the frame of the launch, not when the request was made.
        launchOrientation = owner->groundMatrix;  // column 0 the forward axis
        launch();
        // fire() has already given the last gun away but kept its shot kind for launch(). Only
        // after the launch may the slot be emptied.
        if (usedUp) {
            usedUp = 0;
            unmount();
        }
        return;
    }
    // With a wait time of 10, the tenth step after the launch brings the count to 10 and the
    // eleventh makes the slot ready.
    if (state == SLOT_RELOADING && ++frames > bulletType->waitTime) state = SLOT_READY;
}

int WeaponSlot::in_sight(BaseObject* aim) {
    // Cleared first, so that a failed test leaves no earlier target for launch().
    sightedTarget = nullptr;
    if (!owner || !bulletType || !aim) return 0;
    const BulletControlType& r = *bulletType;
    // Speed times life time: shot speed 20 plus owner speed 10 over 30 frames reaches 900. The
    // product is 64-bit, as is its square below.
    const int64_t range = (int64_t(r.speed) + ((r.bulletMode & BULLET_SPEED) ? owner->speed : 0)) * r.lifeTime;
    const int64_t dx = wrapDX(aim->x - owner->x), dy = wrapDY(aim->y - owner->y), dz = int64_t(aim->z) - owner->z;
    Int3 from(owner->x, owner->y, owner->z);
    // The end point is built from the wrapped differences, so it may lie past the map edge. From x
    // 2040 to a target at 10 the difference is 18 and the end is 2058, not a line back across the
    // map.
    const Int3 to = from + Int3(static_cast<int32_t>(dx), static_cast<int32_t>(dy), static_cast<int32_t>(dz));
    auto clear = [&]() {
        if (r.bulletMode & BULLET_FLY) return true;
        Int3 a = from;
        return trace_segment(a, to) == 0;
    };
    // Aimed shots need direct aim off, the car flag and a carried spy item. A shot kind with
    // neither aim mode falls through to the straight-ahead test.
    if (owner->directAimState == 0 && (owner->carFlags & 0x2) && owner->find_item(ITEM_SPY)) {
        const bool within = dx * dx + dy * dy + dz * dz <= range * range;
        bool sighted = false;
        if (r.bulletMode & BULLET_AIM) {
            if (!within) return 0;
            sighted = true;
        } else if (r.bulletMode & BULLET_TARGET) {
            if (!within) return 0;
            // Angles run 4096 to the turn. Heading 4000 and bearing 100 give 196 after the mask,
            // inside the limit of 512, which is 45 degrees to either side.
            int a = (fixed_atan2(static_cast<int>(dy), static_cast<int>(dx)) - owner->heading) & 4095;
            if (a > 2048) a -= 4096;
            if (a > 512 || a < -512) return 0;
            sighted = true;
        }
        if (sighted) {
            if (!clear()) return 0;
            sightedTarget = aim;
            return 1;
        }
    }
    // The cap keeps the end point well inside 32 bits when it is rounded to integers.
    const int64_t reach = std::min<int64_t>(range, 1 << 20);
    const Real3 ahead = owner->groundMatrix * Real3(static_cast<double>(reach), 0, 0);
    const Int3 end = from + Int3(round_to_int(ahead.x), round_to_int(ahead.y), round_to_int(ahead.z));
    int32_t length2 = 0;
    // Straight ahead, the target's radius is the tolerance. A hit here returns 1 but leaves
    // sightedTarget null, so the shot flies unguided.
    if (!segment_closest_point(from, end, to, aim->radius, length2)) return 0;
    return clear() ? 1 : 0;
}
