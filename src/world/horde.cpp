// Hordes: the start at a point, the chase and the leash, the barrier, the points spawned on screen and drawn as
// pixels, the touch of a vehicle, and the list with its population at world open.
#include "world/horde.h"

#include <cmath>

#include "core/current_world.h"
#include "core/game_random.h"
#include "core/view_state.h"
#include "dynamics/moving_object.h"
#include "world/game_lists.h"
#include "terrain/map_geometry.h"
#include "core/sound_effects.h"
#include "network/net_connect.h"
#include "terrain/fixed_tables.h"
#include "terrain/vmap.h"
#include "world/barrier.h"
#include "world/creature_population.h"
#include "world/unit_calls.h"

// Moves swarms that chase nearby vehicles, harm them on touch and turn back when too far from
// home. A horde is a moving centre plus a cloud of points: Quant moves the centre, and DrawQuant
// aims the points at it and draws them. Init must run before init_at, which counts the points only
// if they are allocated. A horde waits in the spawn state until it is first visible, when
// spawn_points scatters the cloud and makes it active. From then on find_target picks a vehicle,
// and steer follows it or leads the centre home.
HordeList hordeList;

namespace {

constexpr int HORDE_MAX_SPEED = 10;
constexpr int HORDE_ACCELERATION = 7;
constexpr int HORDE_SIGHT = 200;
constexpr int32_t HORDE_DAMAGE_BASE = 3276800;  // 50.0 in 16.16, divided by "UnitTimeConst"
constexpr int WORLD_HORDES = 50;
constexpr int WORLD_HORDE_HEIGHT = 270;
constexpr int WORLD_HORDE_RADIUS = 20;

uint32_t randomValue() {
    gameRandomState = gameRandomStep(gameRandomState);
    return gameRandomState;
}

const BaseObject& body(const TovrelUnit& unit) { return *worldUnitBody(&unit); }

}  // namespace

// Works in doubles so that large squares cannot overflow, then cuts the fraction off. The shortest
// non-zero whole vector has length 1, so a result of 0 means exactly the zero vector, and callers
// rely on that before dividing.
int vector_length(const Int3& v) {
    const double x = v.x, y = v.y, z = v.z;
    return static_cast<int>(std::sqrt(x * x + y * y + z * z));
}

// A zero divisor gives the zero vector. Components are rounded one by one, so the result's length
// is only near the exact one.
Int3 vector_div_round(const Int3& v, int divisor) {
    if (divisor == 0) return Int3();
    const double k = 1.0 / divisor;
    return Int3(round_to_int(v.x * k), round_to_int(v.y * k), round_to_int(v.z * k));
}

// Any one of the four bits rules a vehicle out. Both find_target and steer ask this, so a chase
// also ends when a bit appears later.
bool HordeObject::can_chase(const TovrelUnit& unit) {
    constexpr int32_t CONTACT_BITS = 0x01 | 0x02 | 0x04 | 0x10;
    return !(body(unit).dynamicState & CONTACT_BITS) && worldCreatureMayChase(&unit);
}

void HordeObject::Init() {
    GeneralObject::Init();
    // Lets Init run again on the same horde without leaking the earlier array.
    delete[] points;
    points = new HordePoint[HORDE_POINTS]();
}

void HordeObject::Free() {
    delete[] points;
    points = nullptr;
}

// The two unnamed values are ignored, and the limiter is only tested for null, not kept: with one,
// the horde's life is limited.
void HordeObject::init_at(int px, int py, int pz, int r, int /*value1*/, int /*value2*/, const GeneralObject* limiter) {
    ID = ID_HORDE;
    maxSpeed = HORDE_MAX_SPEED;
    acceleration = HORDE_ACCELERATION;
    // A game list without a time constant gives hordes that do no harm rather than a division by zero.
    damage = UnitTimeConst > 0 ? HORDE_DAMAGE_BASE / UnitTimeConst : 0;
    state = HORDE_SPAWN;
    pointCount = points ? HORDE_POINTS : 0;
    vx = vy = vz = 0;
    x = px & 2047;
    y = wrapMapRow(py);
    z = pz;
    radius = r;
    check_visible();
    Status = 0;
    target = nullptr;
    sight = HORDE_SIGHT;
    limited = limiter ? 1 : 0;
    // Home is the wrapped start, the point the leash is measured from and the horde returns to.
    homeX = x;
    homeY = y;
    homeZ = z;
    life = HORDE_LIFE;
}

// Point positions are in 1/256 of a map unit: radius 20 gives a spread of 5120, so points lie less
// than 20 units from the centre. Distance is drawn evenly, not area, so the cloud is denser in the
// middle. Both draws are made even when the spread is 0, which keeps the random sequence the same.
void HordeObject::spawn_points() {
    vx = vy = vz = 0;
    const uint32_t spread = radius > 0 ? static_cast<uint32_t>(radius) * 256u : 0u;
    for (int i = 0; i < pointCount; ++i) {
        const uint32_t r1 = randomValue();
        const uint32_t r2 = randomValue();
        const double distance = spread ? static_cast<double>(r1 % spread) : 0.0;
        const int a = static_cast<int>(r2 & 4095);
        HordePoint& p = points[i];
        p.particle.x = 256 * x + round_to_int(distance * fixed_cos(a));
        p.particle.y = 256 * y + round_to_int(distance * fixed_sin(a));
        p.particle.z = 256 * z;
        p.particle.vx = p.particle.vy = p.particle.vz = 0;
        p.colour = 1;
    }
    state = HORDE_ACTIVE;
}

// Returns false only when the target is being removed, and the caller then must not move the
// horde. A target lost to the leash or to can_chase is dropped as well, but the same call already
// turns toward home.
bool HordeObject::steer(bool onScreen) {
    if (target && (body(*target).Status & STATUS_REMOVE)) {
        target = nullptr;
        return false;
    }
    if (target) {
        // The leash runs from home to the horde, not to the vehicle: with sight 200 a chase holds
        // at 200 and breaks at 201.
        const Int3 fromHome(wrapDX(x - homeX), wrapDY(y - homeY), z - homeZ);
        if (!can_chase(*target) || vector_length(fromHome) > sight) target = nullptr;
    }
    Int3 d;
    if (target) {
        const BaseObject& t = body(*target);
        d = Int3(wrapDX(t.x - x), wrapDY(t.y - y), t.z - z);
    } else {
        d = Int3(wrapDX(homeX - x), wrapDY(homeY - y), homeZ - z);
    }
    const int l = vector_length(d);
    // Exactly at its goal the horde stops if off screen. On screen it keeps its velocity and
    // swings past, so the swarm stays in motion.
    if (l == 0) {
        if (!onScreen) vx = vy = vz = 0;
        return true;
    }
    // From rest, an offset of (30, 40, 0) with length 50 and acceleration 7 gives 4.2 and 5.6,
    // rounded to (4, 6, 0).
    Int3 v = Int3(vx, vy, vz) + vector_div_round(Int3(d.x * acceleration, d.y * acceleration, d.z * acceleration), l);
    const int speed = vector_length(v);
    // The length is cut to a whole number, so (7, 8, 0), at about 10.6, counts as 10 and passes a
    // limit of 10 unscaled.
    if (speed > maxSpeed) v = vector_div_round(Int3(v.x * maxSpeed, v.y * maxSpeed, v.z * maxSpeed), speed);
    vx = v.x;
    vy = v.y;
    vz = v.z;
    return true;
}

// True means the barrier has dealt with this frame, movement included, so the caller must not move
// again. False leaves the horde untouched.
bool HordeObject::flee_barrier(const Int3& b) {
    const Int3 d(wrapDX(x - b.x), wrapDY(y - b.y), z - b.z);
    const int l = vector_length(d);
    if (l > BARRIER_REACH) return false;
    if (l == 0) {
        // Exactly on the barrier's centre there is no way out to be driven along: the horde stands still.
        vx = vy = vz = 0;
        return true;
    }
    // Replaces the velocity outright instead of blending it: 30 units off along y gives (0, 10, 0)
    // at once.
    const Int3 v = vector_div_round(Int3(d.x * maxSpeed, d.y * maxSpeed, d.z * maxSpeed), l);
    vx = v.x;
    vy = v.y;
    vz = v.z;
    move();
    return true;
}

void HordeObject::move() {
    z += vz;
    // The mask also wraps negative values: x 3 with vx -10 becomes 2041. Height is neither wrapped
    // nor limited.
    x = (x + vx) & 2047;
    y = wrapMapRow(y + vy);
}

// Takes the nearest visible vehicle by flat distance, ignoring height. With sight 200 and radius
// 20 the reach is 180, so 179 counts and 180 does not. On a tie the first one met stays, and
// finding none clears the target.
void HordeObject::find_target() {
    const int reach = sight - radius;
    TovrelUnit* best = nullptr;
    int bestDistance = 0;
    for (BaseObject* p = worldUnitsTail(); p; p = p->older) {
        TovrelUnit* unit = worldUnitOf(p);
        if (p->Visibility != 1 || !can_chase(*unit)) continue;
        const double dx = wrapDX(p->x - x), dy = wrapDY(p->y - y);
        const int distance = static_cast<int>(std::round(std::sqrt(dx * dx + dy * dy)));
        if (distance < reach && (!best || distance < bestDistance)) {
            best = unit;
            bestDistance = distance;
        }
    }
    target = best;
}

void HordeObject::Quant() {
    if (Status & STATUS_REMOVE) return;
    // Saved before check_visible overwrites it, because the change from hidden to visible is what
    // triggers a new spawn below.
    const int32_t wasVisible = Visibility;
    check_visible();
    if (!Visibility) {
        // Off screen only the centre of an active horde moves.
        if (state == HORDE_ACTIVE && steer(false)) move();
        return;
    }
    // The points are aimed only in DrawQuant, so on coming back into view the cloud is scattered
    // afresh around the centre, which also resets the velocity.
    if (state == HORDE_ACTIVE && !wasVisible) state = HORDE_SPAWN;
    // Life runs down only in frames where the horde is visible. The last frame is still played
    // out, and later calls return at the top.
    if (limited && --life <= 0) Status |= STATUS_REMOVE;
    if (state == HORDE_SPAWN) spawn_points();
    if (state != HORDE_ACTIVE) return;

    Int3 barrier;
    const bool barrierRuns = find_barrier(barrier.x, barrier.y, barrier.z);
    if (target) {
        if (body(*target).Status & STATUS_REMOVE) {
            target = nullptr;
            return;
        }
        if (barrierRuns) {
            // Beyond its reach the barrier still stops all steering: the horde keeps its velocity.
            if (!flee_barrier(barrier)) move();
            return;
        }
        if (steer(true)) move();
        return;
    }
    if (barrierRuns) {
        // Beyond its reach nothing at all happens: no movement and no search.
        flee_barrier(barrier);
        return;
    }
    // Without a target this leads home. The search comes after the move, so it measures from the
    // new position, and a vehicle found is followed from the next frame.
    steer(true);
    move();
    find_target();
}

// The horde survives the touch and keeps no record of it, so every further call does damage again.
void HordeObject::Touch(GeneralObject* other) {
    if (!other || other->ID != ID_TOVREL) return;
    TovrelUnit* unit = worldUnitOf(other);
    if (worldUnitDisguised(unit)) return;
    worldUnitHit(unit, damage, nullptr);
}

// Also steers the points, not just draws them: each is aimed at the centre and its velocity,
// scaled by 256 to the points' units. The shifts by 8 turn positions back into map units for two
// of the projections, while the flat one takes them unshifted.
void HordeObject::DrawQuant() {
    if (Status & STATUS_REMOVE) return;
    if (const TovrelUnit* player = worldPlayerUnit())
        soundPlay(SOUND_HORDE, 0, wrapDX(body(*player).x - x));
    if (!points) return;
    for (int i = 0; i < pointCount; ++i) {
        HordePoint& p = points[i];
        ParticleUnit& u = p.particle;
        u.aim(256 * x, 256 * y, 256 * z, 256 * vx, 256 * vy, 256 * vz, 768);
        int sx = 0, sy = 0;
        if (ViewState::perspective)
            map_to_screen_perspective(u.x >> 8, u.y >> 8, u.z >> 8, sx, sy);
        else if (ViewState::turn)
            map_to_screen_rotated(u.x >> 8, u.y >> 8, sx, sy);
        else
            particleFlatPoint(u.x, u.y, true, sx, sy);
        particlePutPixel(sx, sy, p.colour);
    }
}

// The new horde is linked but has no place yet; the caller must run init_at on it, as Open does at
// once.
HordeObject* HordeList::create_horde() {
    auto* h = new HordeObject;
    h->Init();
    Connect(h);
    return h;
}

void HordeList::Open() {
    UnitListType::Open();
    int n = 0;
    if (net_game_on) {
        // Starts the horde draws before the count and the places are asked for.
        creature_draws_start(DRAWS_HORDES);
        n = creature_tide_count(-1);
    } else if (CurrentWorld == 6 || CurrentWorld == 9) {
        n = WORLD_HORDES;
    }
    for (int i = 0; i < n; ++i) {
        int px = 0, py = 0;
        creature_place(px, py);
        // The null limiter gives these hordes no life limit, so they do not expire by themselves.
        create_horde()->init_at(px, py, WORLD_HORDE_HEIGHT, WORLD_HORDE_RADIUS, 240, 400, nullptr);
    }
}
