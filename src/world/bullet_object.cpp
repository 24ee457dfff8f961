// Bullets: launch toward a point, the flight step with steering, the ground and terrain tests, touches of
// vehicles, the end effects by reason and look, the bullet list, and the shared explosion at a point.
#include "world/bullet_object.h"

#include <cmath>

#include "core/current_world.h"
#include "core/game_random.h"
#include "core/sin_tables.h"
#include "dynamics/moving_object.h"
#include "world/game_lists.h"
#include "world/effects/effect_dispatcher.h"
#include "world/effects/light_point.h"
#include "world/effects/particle_objects.h"
#include "world/effects/sprite_set.h"
#include "terrain/map_geometry.h"
#include "terrain/fixed_tables.h"
#include "terrain/object.h"
#include "terrain/vmap.h"
#include "terrain/world_palette.h"
#include "world/touch_queues.h"
#include "world/unit_calls.h"
#include "world/universe_calls.h"
#include "world/barrier.h"
#include "world/local_map_process.h"
#include "world/tnt_creature.h"

// Carries bullets from launch to their end effect. The list creates a bullet in the removed state,
// and a launch fills it from a shot record and makes it live. Quant then steers and moves it and
// tests barrier and ground, Touch handles contact with vehicles, and DrawQuant shows it; an ending
// goes through explode, which marks the bullet for removal and picks the effects. The saved
// position is where the current step began, while the prev position is where the next drawn trail
// starts. A bullet may hold a light, which must be stopped before the bullet is freed.
BulletList bulletList;

namespace {

// The map is a ring 2048 wide in x; the mask also brings negative values back, so -1 becomes 2047.
int wrapX(int x) { return x & 2047; }
// The next raw value of the game random generator.
int32_t randomValue() {
    gameRandomState = gameRandomStep(gameRandomState);
    return static_cast<int32_t>(gameRandomState);
}
// Shortest signed way round the ring, from -1024 to 1023: a raw difference of 2000 becomes -48.
int seamDX(int d) { return ((d + 1024) & 2047) - 1024; }

// The 64-bit parameters keep the squares from overflowing; the fraction is cut off, so a non-zero
// vector still gives at least 1.
int vectorLength(int64_t x, int64_t y, int64_t z) {
    return static_cast<int>(std::sqrt(static_cast<double>(x * x + y * y + z * z)));
}

// den must not be 0; the callers test the length before dividing by it.
int roundDiv(int64_t num, int den) { return round_to_int(static_cast<double>(num) / den); }

// Null means no map is loaded; callers must test for it before looking at the cell.
const uint8_t* mapRow(int y) {
    if (!vMap || vMap->rowData.empty() || MapRows <= 0) return nullptr;
    return vMap->rowData[static_cast<size_t>(y & MapRowMask) % vMap->rowData.size()];
}

// Water at or below the water level under the point (terrain type 0 of the cell).
bool overWater(const uint8_t* row, int x, int z) {
    // The cell's attributes lie in the second half of the row, from byte 2048. Masking with 2046
    // clears the lowest bit, so an even x and the odd one after it read the same byte; bits 3 to 5
    // hold the terrain type.
    return ((row[2048 + (x & 2046)] >> 3) & 7) == 0 && z <= WaterLevel;
}

// A vehicle that bullets cannot follow: no collisions, cloaked, or disguised.
bool cannotAimAt(const BaseObject* o) {
    // Anything that is not a vehicle can be followed without further tests.
    if (o->ID != ID_TOVREL) return false;
    return !worldCreatureMayChase(worldUnitOf(o));
}

bool disguisedVehicle(const GeneralObject* o) {
    return o && o->ID == ID_TOVREL && worldUnitDisguised(worldUnitOf(o));
}

void waterSplashAt(const Int3& p) {
    // The number is drawn in every world, so the generator advances equally; only world 1 uses it,
    // leaving out the deform for odd values.
    const int32_t r = randomValue();
    if (!(CurrentWorld == 1 && (r & 1))) effectDispatcher.createDeform(p, 0, 1);
    ObjectStack* pool = effectDispatcher.pool(POOL_SPLASH_300);
    auto* splash = pool ? static_cast<WaterParticleObject*>(pool->pop()) : nullptr;
    // With no pool or no free splash object the particles are skipped, while a deform already made
    // stays.
    if (!splash) return;
    splash->start(30, 5, 256, 5, 5, 28, 5, p, 1);
    effectDispatcher.connect_global(splash);
}

}  // namespace

// Scales the shortest path across the map seam to the given speed. An offset of (30, 40, 0) has
// length 50, so speed 10 gives (6, 8, 0). Equal points give a zero velocity instead of a division
// by zero.
Int3 bullet_aim_velocity(const Int3& from, const Int3& to, int speed) {
    const int64_t dx = seamDX(to.x - from.x), dy = wrapDY(to.y - from.y), dz = int64_t{to.z} - from.z;
    const int l = vectorLength(dx, dy, dz);
    if (l == 0) return Int3();
    return Int3(roundDiv(dx * speed, l), roundDiv(dy * speed, l), roundDiv(dz * speed, l));
}

void BulletObject::Init() {
    GeneralObject::Init();
    ID = ID_BULLET;
    // A bullet that is created but not yet launched counts as removed, so Quant skips it;
    // start_flight clears the state.
    Status = STATUS_REMOVE;
    BaseObject::radius = 1;
}

// The part both launches share. It leaves speed, velocity, scale, radius, the saved position and
// the target point to the caller, which must set them before the first step.
void BulletObject::start_flight(const Int3& from, const BulletControlType& r, BaseObject* followed,
                                GeneralObject* shooterUnit) {
    x = from.x;
    y = from.y;
    z = from.z;
    prevX = x;
    prevY = y;
    prevZ = z;
    Status = 0;
    check_visible();
    shooter = shooterUnit;
    life() = r.lifeTime;
    power = r.power;
    powerStep = r.powerStep;
    target = followed;
    bulletId = r.bulletId;
    showId = r.showId;
    showType = r.showType;
    extentionShowType = r.extentionShowType;
    targetMode = r.targetMode;
    bulletMode = r.bulletMode;
    precision = r.precision;
    craterType = r.craterType;
    altOffset = r.altOffset;
    steerX = steerY = steerZ = 0;
    frame = 0;
    light = nullptr;
    recordIndex = r.index;
}

void BulletObject::launch(const Int3& from, const Int3& to, BaseObject* followed, const BulletControlType& r,
                          GeneralObject* shooterUnit, int extraSpeed) {
    start_flight(from, r, followed, shooterUnit);
    // Raised after start_flight, so prevZ keeps the unraised height and the first trail starts at
    // the launch point itself.
    z += r.altOffset;
    BaseObject::radius = 1;
    scale = r.scale;
    savedX = x;
    savedY = y;
    savedZ = z;
    speed = r.speed + extraSpeed;
    targetX = to.x;
    targetY = to.y;
    targetZ = to.z;
    // A target point equal to the start gives no direction: the velocity stays zero and the first step on
    // screen explodes the bullet where it stands (see Move).
    const Int3 v = bullet_aim_velocity(Int3(x, y, z), to, speed);
    vx = v.x;
    vy = v.y;
    vz = v.z;
}

// Launch along a weapon slot's direction: the speed lies on the matrix's local x axis and is
// turned into map axes.
void BulletObject::launch_from_slot(const Int3& point, const Matrix33& direction, int slotSpeed,
                                    BaseObject* followed, const BulletControlType& r, GeneralObject* shooterUnit) {
    start_flight(point, r, followed, shooterUnit);
    BaseObject::radius = r.radius;
    // World 4 shows bullets from slots at half size.
    scale = CurrentWorld == 4 ? r.scale >> 1 : r.scale;
    savedX = x;
    savedY = y;
    savedZ = z;
    speed = r.speed + ((r.bulletMode & BULLET_SPEED) ? slotSpeed : 0);
    // Lasers get a small random sideways speed, from 3 down to -2, so that successive beams spread
    // a little.
    const int lateral = r.bulletId == BULLET_LASER ? 3 - static_cast<int>(gameRandom(6)) : 0;
    const Real3 v = direction * Real3(speed, lateral, 0);
    vx = round_to_int(v.x);
    vy = round_to_int(v.y);
    vz = round_to_int(v.z);
    // Aiming replaces the slot's direction with the line to the followed object as it stands now;
    // later corrections come only from steering in Move.
    if ((r.bulletMode & BULLET_AIM) && followed) {
        const Int3 a = bullet_aim_velocity(point, Int3(followed->x, followed->y, followed->z), speed);
        vx = a.x;
        vy = a.y;
        vz = a.z;
    }
    // No target point is given here, so the launch point stands in; BULLET_TARGET_WALL steers
    // relative to it.
    targetX = x;
    targetY = y;
    targetZ = z;
}

// Only x and y wrap round the map; z is a plain height.
void BulletObject::move_by_velocity() {
    x = wrapX(x + vx);
    y = wrapMapRow(y + vy);
    z += vz;
}

// Must follow move_by_velocity: it judges the new position, then drops that step and repeats it
// from the saved position with the turned velocity. The height of the barrier plays no part in the
// distance.
void BulletObject::turn_at_barrier() {
    int32_t bx = 0, by = 0, bz = 0;
    if (!find_barrier(bx, by, bz)) return;
    const int64_t dx = seamDX(x - bx), dy = wrapDY(y - by);
    if (vectorLength(dx, dy, 0) > BARRIER_REACH) return;
    // Along the barrier: at right angles to the line from its centre, in the map plane.
    const int e = fixed_atan2(static_cast<int>(dy), static_cast<int>(dx));
    // A bullet due +x of the centre has angle 0 and leaves with velocity (0, speed, 0), whatever
    // its course was before.
    vx = round_to_int(-static_cast<double>(speed) * fixed_sin(e));
    vy = round_to_int(static_cast<double>(speed) * fixed_cos(e));
    vz = 0;
    x = savedX;
    y = savedY;
    z = savedZ;
    move_by_velocity();
}

// One step in a fixed order: drop a lost target, steer, move, age, then test barrier and ground.
// The tests need the position saved before the move.
void BulletObject::Move() {
    int64_t tdx = 0, tdy = 0, tdz = 0;
    if (target) {
        tdx = seamDX(target->x - x);
        tdy = wrapDY(target->y - y);
        tdz = int64_t{target->z} - z;
        // The offsets computed above are used only while target is still set, so dropping it here
        // also retires them.
        if ((target->Status & STATUS_REMOVE) || cannotAimAt(target)) target = nullptr;
    }
    bool steer = (bulletMode & BULLET_TARGET) != 0;
    if (steer) {
        switch (targetMode) {
        case BULLET_TARGET_CONTROL:
            if (target) {
                steerX = static_cast<int32_t>(tdx);
                steerY = static_cast<int32_t>(tdy);
                steerZ = static_cast<int32_t>(tdz);
            } else {
                steerX = steerY = steerZ = 0;
                // Clearing the bit ends steering for good: the bullet flies straight on and does
                // not pick up another target.
                bulletMode &= ~BULLET_TARGET;
                steer = false;
            }
            break;
        case BULLET_TARGET_LEFT_ROUND:
            // The velocity turned by a right angle in the map plane, so the pull is always
            // sideways and the path bends into a circle; the next case pulls to the other side.
            steerX = vy;
            steerY = -vx;
            steerZ = 0;
            break;
        case BULLET_TARGET_RIGHT_ROUND:
            steerX = -vy;
            steerY = vx;
            steerZ = 0;
            break;
        case BULLET_TARGET_RANDOM:
            // About one step in ten draws a new pull, each part from -127 to 128; between draws
            // the old pull stays in force. The three draws must keep their order, or the same
            // random sequence would give other flights.
            if (gameRandom(100) <= 9) {
                steerZ = 128 - (randomValue() & 0xff);
                steerY = 128 - (randomValue() & 0xff);
                steerX = 128 - (randomValue() & 0xff);
            }
            break;
        case BULLET_TARGET_WALL: {
            const int dx = seamDX(x - targetX), dy = wrapDY(y - targetY);
            // Adds to the offset from the target point the same offset turned by a right angle, so
            // the bullet is led outward and around: an offset of (10, 0) gives a pull of (10, 10).
            steerX = dx - dy;
            steerY = dx + dy;
            steerZ = 0;
            break;
        }
        default:
            break;
        }
    }
    if (steer && (steerX || steerY || steerZ)) {
        // The pull is brought to length precision before it is added, so a larger precision turns
        // harder however far the target is.
        const int l = vectorLength(steerX, steerY, steerZ);
        if (l > 0) {
            vx += roundDiv(int64_t{steerX} * precision, l);
            vy += roundDiv(int64_t{steerY} * precision, l);
            vz += roundDiv(int64_t{steerZ} * precision, l);
        }
        const int v = vectorLength(vx, vy, vz);
        // Steering may turn a bullet but not push it beyond its speed. With speed 30, velocity
        // (30, 0, 0) and a pull of 10 along y, (30, 10, 0) has length 31 and is cut to (29, 10,
        // 0). A slower bullet is left as it is.
        if (v > speed && v > 0) {
            vx = roundDiv(int64_t{vx} * speed, v);
            vy = roundDiv(int64_t{vy} * speed, v);
            vz = roundDiv(int64_t{vz} * speed, v);
        }
    }

    savedX = x;
    savedY = y;
    savedZ = z;
    move_by_velocity();
    life() -= 1;
    power -= powerStep;

    // Out of view a bullet only flies and ages: barrier and terrain are not tested, and it ends
    // without effects when its life runs out.
    if (!Visibility) {
        if (life() <= 0) Status |= STATUS_REMOVE;
        return;
    }
    // Comes before the terrain trace so that the trace follows the turned path, not the one that
    // led into the barrier.
    turn_at_barrier();
    // A bullet without a direction never leaves its start: it ends there as a hit.
    if (!vx && !vy && !vz && !(Status & STATUS_REMOVE)) {
        explode(BULLET_END_HIT);
        return;
    }
    if (life() <= 0) explode(BULLET_END_LIFE);
    if (bulletMode & BULLET_FLY) {
        Int3 a(savedX, savedY, savedZ);
        // The trace leaves the contact point in a, so the bullet is put back there and its effects
        // appear at the surface, not behind it.
        if (trace_segment(a, Int3(x, y, z))) {
            x = a.x;
            y = a.y;
            z = a.z;
            explode(BULLET_END_HIT);
        }
    } else {
        // Without BULLET_FLY the bullet clings to the ground: its height is set anew from the
        // terrain each step, overriding vz.
        uint8_t h = 0;
        if (showId == BULLET_SHOW_CRATER && extentionShowType) {
            // A crater bullet with an extentionShowType runs only on that terrain type. Elsewhere
            // terrainWord 0 makes DrawQuant skip it and its light goes out, but the bullet lives
            // on and shows again on matching ground.
            if (terrain_type_is(x, y, 0, h, extentionShowType)) {
                terrainWord = 1;
                z = h + altOffset;
            } else {
                terrainWord = 0;
                stop_light();
                z = altOffset;
            }
        } else {
            terrainWord = ground_height_below(x, y, z, h);
            z = h + altOffset;
        }
    }
}

void BulletObject::Quant() {
    if (Status & STATUS_REMOVE) return;
    check_visible();
    Move();
    if (!Visibility) {
        // The light is given up out of view; DrawQuant makes a new one when needed. Moving the
        // prev position along keeps the first trail after the return from stretching back to where
        // the bullet was last drawn.
        stop_light();
        prevX = savedX;
        prevY = savedY;
        prevZ = savedZ;
    }
}

void BulletObject::Touch(GeneralObject* other) {
    // A bullet never hits its own shooter, and it passes through disguised vehicles.
    if (!other || other == shooter || disguisedVehicle(other)) return;
    if (other->ID == ID_TOVREL) {
        TovrelUnit* unit = worldUnitOf(other);
        MovingObject* body = worldUnitBody(unit);
        if (shooter) worldAddTouch(TOUCH_CONTACT, 1, body, shooter);
        const bool crater = showId == BULLET_SHOW_CRATER;
        if (bulletMode & BULLET_IMPULSE) {
            // Craters throw the body straight up, other bullets along their flight. The crater
            // divisors are a quarter of the others, so the push is four times as strong: a power
            // of 589824 (900 percent) gives 16 against 4 for the first factor. The divisions drop
            // fractions, so weak shots can give 0.
            if (crater) body->push(Real3(0, 0, 64), power / 36864, power / 81920);
            else body->push(Real3(vx, vy, vz), power / 147456, power / 327680);
        }
        if (crater && unit == worldPlayerUnit()) worldCameraTurnImpulse(256);
        worldUnitHit(unit, power, shooter);
        // A BULLET_UNTOUCH bullet survives the contact, flies on and can hit again.
        if (!(bulletMode & BULLET_UNTOUCH)) explode(BULLET_END_VEHICLE);
    }
    prevX = savedX;
    prevY = savedY;
    prevZ = savedZ;
}

void BulletObject::move_light(int lx, int ly, int lz) {
    if (light) static_cast<LightPoint*>(light)->setPosition(lx, ly, lz);
}

// The pointer is cleared with the stop, so a second call does nothing and a later draw creates a
// fresh light.
void BulletObject::stop_light() {
    if (light) static_cast<LightPoint*>(light)->stop();
    light = nullptr;
}

void BulletObject::DrawQuant() {
    const Int3 here(x, y, z);
    switch (showId) {
    case BULLET_SHOW_PARTICLE:
        effectDispatcher.createParticleBetween(extentionShowType, Int3(prevX, prevY, prevZ), here, showType);
        // A non-zero scale does not enlarge this look; it sends the same particles a second time.
        if (scale) effectDispatcher.createParticleBetween(extentionShowType, Int3(prevX, prevY, prevZ), here, showType);
        break;
    case BULLET_SHOW_FIRE_BALL: {
        int sx = 0, sy = 0;
        const int s = view_projected ? map_to_screen_perspective_scaled(x, y, z, sx, sy) : map_to_screen_flat(x, y, z, sx, sy);
        // showType comes unchecked from the record, so it is tested against the loaded sets before
        // it is used as an index.
        if (showType >= 0 && showType < effectDispatcher.fireBallSetCount && effectDispatcher.fireBallSets) {
            const SpriteSet& set = effectDispatcher.fireBallSets[showType];
            // Multiplied in 64 bits; a scale that is not positive or does not fit an int is not
            // drawn, yet the animation still moves on.
            const int64_t drawScale = int64_t{s} * scale;
            if (drawScale > 0 && drawScale <= 0x7fffffff) set.draw(sx, sy, z, static_cast<int>(drawScale), frame);
            set.nextFrame(frame);
        }
        // An existing light is set one step ahead of the bullet.
        if (light) move_light(x + vx, y + vy, z);
        else light = localMapProcess.create_light_point(x, y, z, 40, 32, 2);
        break;
    }
    case BULLET_SHOW_DEFORM: {
        int sx = 0, sy = 0;
        if (view_projected) map_to_screen_perspective_scaled(x, y, z, sx, sy);
        else map_to_screen_flat(x, y, z, sx, sy);
        if (showType >= 0 && showType < effectDispatcher.deformSetCount && effectDispatcher.deformSets) {
            DeformSet& set = effectDispatcher.deformSets[showType];
            // Restarting a finished animation lets the look loop for as long as the bullet lives.
            if (set.isDone(frame)) frame = 0;
            set.draw(sx, sy, frame, 1);
        }
        break;
    }
    case BULLET_SHOW_DUST:
        localMapProcess.add_dust(x, y, terrainWord, showType);
        break;
    case BULLET_SHOW_CRATER:
        // Spots are laid only on suitable ground and only after movement, so a bullet at rest does
        // not pile them up in one place.
        if (terrainWord && (x != prevX || y != prevY || z != prevZ)) {
            if (extentionShowType && scale) {
                if (light) move_light(prevX, prevY, prevZ + 63);
                else light = localMapProcess.create_light_point(x, y, z, 20, 32, 3);
                localMapProcess.create_lava_spot(x, y, z, 5, 5, 20, 10, 0, 0, 1, 8, 83, 0, 4, 1, extentionShowType);
            } else {
                localMapProcess.create_lava_spot(x, y, z, 5, 2, 10, 7, 0, 0, 2, 7, 83, 0, 4, 1,
                                                 extentionShowType ? extentionShowType : 83);
            }
        }
        break;
    case BULLET_SHOW_LASER: {
        // The beam runs from the head two thirds of the way back toward the previous position, fading to its
        // tail through the light blend rows.
        Int3 head = here;
        // The differences go the short way over the seam: from x 2 back to prevX 2042 is -8, two
        // thirds of it -5, so the tail lies at -3. It is left unwrapped to keep the beam short.
        Int3 tail(x + seamDX(prevX - x) * 2 / 3, y + wrapDY(prevY - y) * 2 / 3, z + (prevZ - z) * 2 / 3);
        if (LightBlendTable) draw_line_3d(head, tail, LightBlendTable, 0);
        break;
    }
    default:
        break;
    }
    // Takes the start of this step, not its end, so the next trail reaches back over two steps and
    // overlaps the last one.
    prevX = savedX;
    prevY = savedY;
    prevZ = savedZ;
}

void BulletObject::crater_step() {
    // A negative craterType means the shot leaves no mark on the map.
    if (craterType >= 0) localMapProcess.add_map_point(x, y, z, craterType, 0);
}

void BulletObject::water_splash() { waterSplashAt(Int3(x, y, z)); }

void BulletObject::explode(int reason) {
    // Only marks the bullet; the object stays valid, so the effects below and the caller can still
    // read its fields.
    Status |= STATUS_REMOVE;
    const Int3 p(x, y, z);
    const uint8_t* row = mapRow(y);
    // A random point on a circle of radius 20 around the bullet, 30 above it. The angle runs over
    // 4096 table steps and 65536 in the tables stands for 1.0.
    auto burstPoint = [&]() {
        const int a = static_cast<int>(gameRandom(4096));
        return Int3(x + round_to_int(20.0 * cosTable16[a] / 65536.0), y + round_to_int(20.0 * sinTable16[a] / 65536.0),
                    z + 30);
    };
    switch (reason) {
    case BULLET_END_HIT: {
        if (CurrentWorld != 1) {
            int touched = 0;
            const int reach = BaseObject::radius + 40;
            for (int i = 0; i < TntTable.count && TntTable.barrels; ++i) {
                TntCreature* t = TntTable.barrels[i];
                // The cheap row test throws out most candidates before the distance is computed;
                // inactive barrels do not count.
                if (!t || !t->active || std::abs(wrapDY(t->y - y)) > 40) continue;
                const int64_t dx = seamDX(t->x - x), dy = wrapDY(t->y - y), dz = int64_t{t->z} - z;
                if (std::abs(dx) >= reach || vectorLength(dx, dy, dz) >= reach) continue;
                // Every barrel in reach is touched, not just the nearest. A bullet started by
                // launch has radius 1 and so reaches distances below 41.
                t->Touch(this);
                ++touched;
                // Only hits by the player's own shots are reported to the tasks, once for each
                // barrel.
                if (shooter && shooter == worldPlayerBody())
                    worldCheckTabuTasks(EKT_TASK_EVENT_GRIB_HIT, 1, 0, 0);
            }
            // A bullet that struck a barrel shows no hit effect of its own and leaves no crater.
            if (touched) return;
        }
        if (showId == BULLET_SHOW_FIRE_BALL) {
            // With explosion pool -1 the fireball of set 1 is shown on land; over water the deform
            // of set 1 and a splash take its place.
            explode_at_point(p, craterType, 1, 0, -1, 1);
        } else if (showId == BULLET_SHOW_LASER) {
            crater_step();
        } else if (showId == BULLET_SHOW_PARTICLE && row) {
            if (overWater(row, x, z)) {
                water_splash();
            } else {
                for (int i = 0; i < 6; ++i)
                    effectDispatcher.createParticleBetween(extentionShowType, p, burstPoint(), showType);
            }
            crater_step();
        }
        break;
    }
    case BULLET_END_LIFE:
        // Without BULLET_MAP_DESTRUCTION a spent bullet leaves the ground alone, and only a
        // fireball still shows a burst.
        if (!(bulletMode & BULLET_MAP_DESTRUCTION)) {
            if (showId == BULLET_SHOW_FIRE_BALL) effectDispatcher.createFireBall(Int3(x, y, z + 20), 1, nullptr, 256, 0);
        } else if (showId != BULLET_SHOW_PARTICLE || !row) {
            crater_step();
        } else {
            if (overWater(row, x, z)) {
                water_splash();
            } else {
                for (int i = 0; i < 6; ++i)
                    effectDispatcher.createParticleStream(extentionShowType, p, burstPoint(), showType, 15);
            }
            crater_step();
        }
        break;
    case BULLET_END_VEHICLE:
        if (showId == BULLET_SHOW_PARTICLE) {
            // One step back along the flight: the sparks spray from the vehicle toward where the
            // shot came from, scattered by up to 25 on each axis.
            const Int3 source(x - vx, y - vy, z - vz);
            for (int i = 0; i < 6; ++i) {
                const int rz = static_cast<int>(gameRandom(50));
                const int ry = static_cast<int>(gameRandom(50));
                const int rx = static_cast<int>(gameRandom(50));
                effectDispatcher.createParticleBetween(extentionShowType, p,
                                                       Int3(source.x + 25 - rx, source.y + 25 - ry, source.z + 25 - rz),
                                                       showType);
            }
        } else if (showId == BULLET_SHOW_FIRE_BALL) {
            effectDispatcher.createFireBall(Int3(x, y, z + 20), 1, nullptr, 256, 0);
        } else if (showId == BULLET_SHOW_CRATER) {
            crater_step();
        } else if (showId == BULLET_SHOW_LASER) {
            effectDispatcher.createExplosion(Int3(x, y, z + 20), 4, nullptr, 0x8000, 0);
        }
        break;
    default:
        break;
    }
}

void BulletList::FreeUnit(BaseObject* object) {
    // The light lives outside the bullet, so it must be stopped while the pointer can still be
    // read; otherwise it would be left without anyone to stop it.
    static_cast<BulletObject*>(object)->stop_light();
    UnitBaseListType::FreeUnit(object);
}

// The new bullet is already in the list but still marked as removed, so the caller should launch
// it at once.
BulletObject* BulletList::create_bullet() {
    auto* b = new BulletObject;
    b->Init();
    Connect(b);
    return b;
}

void launch_bullet(const Int3& from, const Int3& to, int bulletType, BaseObject* followed, int extraSpeed) {
    // A number outside the table, or a table not loaded, launches nothing, and no bullet is
    // created.
    if (bulletType < 0 || bulletType >= bulletTypeCount || !bulletTypes) return;
    // There is no shooter, so Touch reports no contact for it and any vehicle can be hit.
    bulletList.create_bullet()->launch(from, to, followed, bulletTypes[bulletType], nullptr, extraSpeed);
}

// A negative number switches the matching effect off. On land the explosion pool goes before the
// fireball set, and over water neither is used; the map point is added in both cases. Without a
// map nothing happens at all.
void explode_at_point(const Int3& p, int mapPointType, int deformSet, int deformValue, int explosionPool,
                      int fireBallSet) {
    const uint8_t* row = mapRow(p.y);
    if (!row) return;
    if (!overWater(row, p.x, p.z)) {
        if (explosionPool >= 0) effectDispatcher.createExplosion(p, explosionPool, nullptr, 0x8000, 0);
        else if (fireBallSet >= 0) effectDispatcher.createFireBall(p, fireBallSet, nullptr, 256, 0);
    } else {
        if (deformSet >= 0) effectDispatcher.createDeform(p, deformValue, deformSet);
        waterSplashAt(p);
    }
    if (mapPointType >= 0) localMapProcess.add_map_point(p.x, p.y, p.z, mapPointType, 0);
}
