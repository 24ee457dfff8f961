// Jump balls: the throw from a weapon slot, the flight as a body, the burst on landing with the explosive objects
// it sets off, the hit of a vehicle, and their list.
#include "world/jump_ball.h"

#include <cmath>
#include <cstdlib>

#include "core/game_random.h"
#include "terrain/object_dynamics.h"
#include "world/effects/effect_dispatcher.h"
#include "terrain/map_geometry.h"
#include "core/sound_effects.h"
#include "terrain/fixed_tables.h"
#include "terrain/model_catalogue.h"
#include "terrain/vmap.h"
#include "world/unit_calls.h"
#include "world/universe_calls.h"
#include "world/barrier.h"
#include "world/bullet_control.h"
#include "world/bullet_object.h"
#include "world/tnt_creature.h"

JumpBallList jumpBallList;

namespace {

constexpr int EXPLOSIVE_REACH = 40;

int seamDX(int d) { return ((d + 1024) & 2047) - 1024; }

// A sound panned by the player's x minus the point's x the shorter way round; only with a player.
void playPanned(int id, int x) {
    const MovingObject* player = worldPlayerBody();
    if (!player) return;
    soundPlay(static_cast<SoundID>(id), 0, seamDX(player->x - x));
}

// The next raw value of the game random generator.
uint32_t randomValue() {
    gameRandomState = gameRandomStep(gameRandomState);
    return gameRandomState;
}

int roundHalfAway(double v) { return static_cast<int>(v < 0 ? v - 0.5 : v + 0.5); }

}  // namespace

void JumpBallObject::Init() {
    GeneralObject::Init();
    ID = ID_JUMP_BALL;
    Status = STATUS_REMOVE;
}

void JumpBallObject::launch(const Int3& point, const Matrix33& direction, const BulletControlType& r,
                            TovrelUnit* by) {
    x = point.x;
    y = point.y;
    z = point.z;
    prevX = x;
    prevY = y;
    prevZ = z;
    Status = 0;
    recordIndex = r.index;
    if (modelList.count > 0) copy_state(modelList.get(r.showType));
    x &= 2047;
    y = wrapMapRow(y);
    set_active(0);
    place(1, x, y, z, 0, 0, 0);
    check_visible();
    damage = r.power;
    damageStep = r.powerStep;
    mode = r.targetMode;
    craterType = r.craterType;
    thrower = by;
    jump_charge = 0;
    // The throw reaches the record's life time plus the thrower's speed along a direction of unit length:
    // forward, or in mode 1 backwards within 45 degrees either side.
    const int distance = r.lifeTime + (by ? worldUnitSpeed(by) : 0);
    Real3 local(1, 0, 0);
    if (mode == BULLET_TARGET_CONTROL) {
        const int b = 512 - static_cast<int>(gameRandom(1024));
        local = Real3(-fixed_cos(b), -fixed_sin(b), 0);
        set_color_id(17);
    }
    const Real3 d = direction * local;
    throw_to(x, y, z, x + roundHalfAway(distance * d.x), y + roundHalfAway(distance * d.y));
}

void JumpBallObject::Quant() {
    check_visible();
    if (damage > damageStep) damage -= damageStep;
    if (!Visibility) {
        Status |= STATUS_REMOVE;
        return;
    }
    int32_t bx = 0, by = 0, bz = 0;
    if (find_barrier(bx, by, bz)) {
        // Pushed away from the barrier's centre, hardest there, not at all at its reach.
        const int dx = seamDX(x - bx), dy = wrapDY(y - by), dz = z - bz;
        const int l = static_cast<int>(std::sqrt(double(dx) * dx + double(dy) * dy + double(dz) * dz));
        if (l <= BARRIER_REACH) push(Real3(dx, dy, dz), (2400 - 30 * l) / 80, 0);
    }
    motion_quant();
    x &= 2047;
    y = wrapMapRow(y);
    if (dynamicState & DS_GROUND) burst();
}

void JumpBallObject::burst() {
    if (TntTable.barrels) {
        const int64_t reach = int64_t{radius} + EXPLOSIVE_REACH;
        for (int i = 0; i < TntTable.count; ++i) {
            TntCreature* t = TntTable.barrels[i];
            if (!t || !t->active || std::abs(wrapDY(t->y - y)) > EXPLOSIVE_REACH) continue;
            const int64_t dx = seamDX(t->x - x), dy = wrapDY(t->y - y), dz = int64_t{t->z} - z;
            if (dx * dx + dy * dy + dz * dz >= reach * reach) continue;
            t->Touch(this);
            Touch(t);
            if (thrower && thrower == worldPlayerUnit()) worldCheckTabuTasks(EKT_TASK_EVENT_GRIB_HIT, 1, 0, 0);
        }
    }
    Status |= STATUS_REMOVE;
    if (mode == BULLET_TARGET_CONTROL) explode_at_point(Int3(x, y, z), 2, 1, 0, -1, 1);
    else explode_at_point(Int3(x, y, z), 9, 1, 0, 2, -1);
    playPanned(SOUND_CRUSTEST, x);
    playPanned(SOUND_EXPLODE2, x);
}

void JumpBallObject::Touch(GeneralObject* other) {
    if (!other || other->ID != ID_TOVREL) return;
    TovrelUnit* unit = worldUnitOf(other);
    if (worldUnitDisguised(unit)) return;
    worldUnitHit(unit, damage, worldUnitBody(thrower));
    Status |= STATUS_REMOVE;
    playPanned(SOUND_MUSHROOM, x);
    if (mode == BULLET_TARGET_CONTROL) {
        effectDispatcher.createExplosion(Int3(x, y, z + 20), 1, nullptr, 0x8000, 0);
        const int power = 8 + static_cast<int>(gameRandom(15));
        const int r2 = static_cast<int>(randomValue() & 63);
        const int r3 = static_cast<int>(randomValue() & 63);
        const int r4 = static_cast<int>(randomValue() & 63);
        worldUnitBody(unit)->push(Real3(32 - r4, 32 - r3, r2), power, 20);
        playPanned(SOUND_MUSHROOM, x);
    } else {
        effectDispatcher.createExplosion(Int3(x, y, z + 20), 2, nullptr, 0x8000, 0);
        playPanned(SOUND_CRUSTEST, x);
        playPanned(SOUND_EXPLODE2, x);
    }
}

JumpBallObject* JumpBallList::create_jump_ball() {
    auto* b = new JumpBallObject;
    b->Init();
    Connect(b);
    return b;
}
