// DangerDataType: setting a hazard up and its step (lava spots, geysers, turrets, land holes, train smoke).
#include "world/danger_data.h"

#include <cstdlib>

#include "core/current_world.h"
#include "dynamics/moving_object.h"
#include "world/effects/effect_dispatcher.h"
#include "core/game_random.h"
#include "world/effects/particle_objects.h"
#include "core/sin_tables.h"
#include "core/sound_effects.h"
#include "network/net_connect.h"
#include "terrain/vmap.h"
#include "terrain/object.h"
#include "world/bullet_object.h"
#include "world/local_map_process.h"
#include "world/terrain_brush.h"
#include "world/unit_calls.h"

namespace {
// Heights and radii from a table are kept within this bound, so that the steps' sums never overflow.
constexpr int DANGER_LIMIT = 1 << 16;
int clampTo(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }
}  // namespace

void DangerDataType::place(int px, int py, int pz, int r, int type, int fromTable) {
    pz = clampTo(pz, -DANGER_LIMIT, DANGER_LIMIT);
    r = clampTo(r, 0, DANGER_LIMIT);
    ID = ID_STATIC_LOCATION;
    Status = 0;
    inert = 0;
    x = px & 2047;
    y = wrapMapRow(py);
    z = pz;
    radius = r;
    kind = type;
    active = 1;
    counter = 0;
    // Half the radius leaves the lava swing room both ways: radius 100 starts at 50 and moves by 3
    // a step.
    oscValue = r / 2;
    if (type == 0 || type == 2) oscStep = 3;
    if (type == 1 || type == 5) {
        limit = 3;
        // One chance in 1000 in world 1, one in 200 elsewhere, that the zone starts at rest.
        if (gameRandom(CurrentWorld == 1 ? 1000 : 200) == 0) active = 0;
    }
    if (type == 3 && fromTable && net_game_on) {
        if (CurrentWorld == 8 && gameRandom(2) == 0) active = 0;
        if (CurrentWorld == 9) {
            // One chance in four made of two draws of one in two; both draws are always made.
            const bool first = gameRandom(2) == 0;
            const bool second = gameRandom(2) == 0;
            if (first && second) active = 0;
        }
    }
}

namespace {

// The signed x distance from b to a the shorter way round the 2048-wide map, -1024 to 1023. For a
// = 10 and b = 2040 the masked sum is 1042, so the result is 18.
int wrappedDx(int a, int b) { return ((a - b + 1024) & 2047) - 1024; }

void lavaStep(DangerDataType& d) {
    if (!d.active) {
        if (gameRandom(100) == 0) d.active = 1;
        return;
    }
    const int step = std::abs(d.oscStep);
    // The turn is decided before the value moves. With radius 100 and step 3 it turns above 97 or
    // at 3 and below, so a value started at 50 runs up to 98 and down to 2.
    if (d.oscValue > d.radius - step || d.oscValue <= step) d.oscStep = -d.oscStep;
    d.oscValue += d.oscStep;
    // The spot's sizes grow with the swing: radius 100 and oscValue 50 give e = 150 and l = 7, so
    // u lies in 7 to 13.
    const int e = d.radius + d.oscValue;
    const int l = e / 20;
    const int v2 = 2 * d.oscValue;
    // The spot falls within oscValue of the centre on each axis; for 50 that is x - 49 to x + 50.
    const int sx = d.x + d.oscValue - static_cast<int>(gameRandom(static_cast<uint32_t>(v2 > 0 ? v2 : 0)));
    const int sy = d.y + d.oscValue - static_cast<int>(gameRandom(static_cast<uint32_t>(v2 > 0 ? v2 : 0)));
    const int u = l + static_cast<int>(gameRandom(static_cast<uint32_t>(l > 0 ? l : 0)));
    int v;
    if (gameRandom(2) == 0) v = -u;
    else v = u + static_cast<int>(gameRandom(static_cast<uint32_t>(e / 4 > 0 ? e / 4 : 0)));
    const int k = static_cast<int>(gameRandom(3));
    localMapProcess.create_lava_spot(sx, sy, d.z, 0, 0, u, v, u, 0, k + 3, 2 * k + 6, 83, 0, 0, 0, 83);
    // The redrawn circle reaches 2 * l beyond the zone's radius.
    terrainRedrawCircle(d.x, d.y, d.radius + 2 * l);
    if (gameRandom(100) == 0) d.active = 0;
}

// A splash of 30 drops thrown up at the geyser and linked to the effects; none when the pool is empty.
void startGeyserSplash(const DangerDataType& d) {
    ObjectStack* pool = effectDispatcher.pool(POOL_SPLASH_30);
    auto* splash = pool ? static_cast<WaterParticleObject*>(pool->pop()) : nullptr;
    if (!splash) return;
    splash->start(30, 5, 128, d.radius, 10, 31, 5, Int3(d.x, d.y, d.z), 1);
    effectDispatcher.connect_global(splash);
}

// A resting geyser wakes with one chance in 100 a step. An active one counts its deformation down,
// then either rests or starts the next. place leaves the counter at 0, so a new active geyser
// makes that choice on its first step.
void geyserStep(DangerDataType& d) {
    const int frames = effectDispatcher.deformSetCount > 0 ? effectDispatcher.deformSets[0].frameCount : 0;
    if (!d.active) {
        if (gameRandom(100) == 0) {
            effectDispatcher.createDeform(Int3(d.x, d.y, d.z), 0, 0);
            // The countdown follows the length of set 0, the same set createDeform is given.
            d.counter = frames - 1;
            d.active = 1;
        }
        return;
    }
    if (d.counter > 0) {
        --d.counter;
        // With 20 frames the counter starts at 19, and splashes come at 16, 12, 8, 4 and 0.
        if (d.counter % 4 == 0) startGeyserSplash(d);
        return;
    }
    if (gameRandom(100) == 0) {
        d.active = 0;
    } else {
        effectDispatcher.createDeform(Int3(d.x, d.y, d.z), 0, 0);
        d.counter = frames - 1;
    }
}

void turretStep(DangerDataType& d) {
    int c = 0, a = 0, bullet = 0;
    switch (CurrentWorld) {
    case 3: c = 800; a = 341; bullet = 4; break;
    case 5: c = 200; a = 512; bullet = 10; break;
    case 8:
        if (worldStoryWord(STORY_SIGN_DONE)) return;  // the sign of world 8 is done
        c = 500; a = 256;
        break;
    case 9: c = 1000; a = 341; bullet = 3; break;
    default: return;
    }
    BaseObject* player = worldPlayerBody();
    if (!player) return;
    // Five chances in c per step: one in 160 in world 3, one in 40 in world 5.
    if (gameRandom(0x7fffffff) % static_cast<uint32_t>(c) >= 5) return;
    // The aiming error, with 4096 to the full turn: a = 341 gives -170 to 170, about 15 degrees
    // either way.
    const int turn = a / 2 - static_cast<int>(gameRandom(static_cast<uint32_t>(a)));
    if (CurrentWorld == 8) bullet = gameRandom(2) ? 2 : 1;
    const int dx = wrappedDx(player->x, d.x);
    const int dy = player->y - d.y;
    const int c16 = cosTable16[turn & 4095], s16 = sinTable16[turn & 4095];
    // Turns the offset to the player by the aiming error. The table values carry 16 fraction bits,
    // so the products are taken in 64 bits before the shift.
    const int tx = d.x + static_cast<int>((int64_t(dx) * c16 - int64_t(dy) * s16) >> 16);
    const int ty = d.y + static_cast<int>((int64_t(dx) * s16 + int64_t(dy) * c16) >> 16);
    const int value = net_game_on ? (CurrentWorld == 8 ? 254 : CurrentWorld == 9 ? 253 : 0) : 0;
    launch_bullet(Int3(d.x, d.y, d.z + d.radius), Int3(tx, ty, player->z), bullet, player, value);
    if (CurrentWorld == 5 || CurrentWorld == 8) soundPlay(SOUND_THUNDER, 0, wrappedDx(player->x, d.x));
}

// An active zone makes one hole, then goes inactive and counts steps until the counter passes the
// limit. The step that wakes it makes no hole; the next one does.
void landHoleStep(DangerDataType& d) {
    if (!d.active) {
        if (++d.counter > d.limit) d.active = 1;
        return;
    }
    if (!net_game_on) {
        d.limit = 70 + static_cast<int>(gameRandom(30));
        localMapProcess.create_land_hole(d.x, d.y, d.z, d.radius, d.limit);
    } else {
        // The network branch draws from std::rand and takes nothing from gameRandom. The centre
        // shifts by -15 to 14 on each axis.
        const int hx = d.x + std::rand() % 30 - 15;
        const int hy = d.y + std::rand() % 30 - 15;
        d.limit = std::rand() % 100;
        const int spread = static_cast<int>(0.4 * d.radius);
        // Radius 100 gives a size of 80 to 119. A radius below 3 makes spread 0, and the test then
        // avoids a modulo by zero.
        const int size = static_cast<int>(0.8 * d.radius) + (spread > 0 ? std::rand() % spread : 0);
        localMapProcess.create_land_hole(hx, hy, d.z, size, d.limit);
    }
    d.active = 0;
    d.counter = 0;
    // The wait is the value just given to the hole plus twice the radius: 80 with radius 50 makes
    // 180.
    d.limit += 2 * d.radius;
}

void smokeStep(DangerDataType& d) {
    if (gameRandom(3) != 0) return;
    const int r = static_cast<int>(gameRandom(static_cast<uint32_t>(d.radius > 0 ? d.radius : 0)));
    // The range 0 to 4095 lets the angle index both tables without a mask.
    const int angle = static_cast<int>(gameRandom(4096));
    const int px = d.x + static_cast<int>((int64_t(r) * cosTable16[angle]) >> 16);
    const int py = d.y + static_cast<int>((int64_t(r) * sinTable16[angle]) >> 16);
    const int level = WaterLevel;
    const int vx = 5 - static_cast<int>(gameRandom(10));
    const int vy = 5 - static_cast<int>(gameRandom(10));
    // Starts at the random point on the water level, with the zone's centre at the same level as
    // the second point.
    effectDispatcher.createGenerator(px, py, level, d.x, d.y, level, vx, vy, 0, 1);
}

}  // namespace

void DangerDataType::Quant() {
    if (inert) return;  // an extra slot no train engine has claimed
    switch (kind) {
    case 0: case 2: lavaStep(*this); break;
    case 1: geyserStep(*this); break;
    case 3: turretStep(*this); break;
    case 4: landHoleStep(*this); break;
    case 5: smokeStep(*this); break;
    default: break;
    }
}
