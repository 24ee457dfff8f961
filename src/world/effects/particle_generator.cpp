// Particle generators: invisible movers that orbit or chase a target and leave a cloud along every step; the step
// of a swarm particle.
#include <cmath>
#include <cstdlib>

#include "core/game_random.h"
#include "terrain/map_geometry.h"
#include "world/effects/particle_steps.h"
#include "terrain/vmap.h"

namespace {

// Halves round away from zero (2.5 to 3, -2.5 to -3), so opposite directions get mirrored steps.
int32_t nearestOf(double v) { return static_cast<int32_t>(std::lround(v)); }

}  // namespace

void ParticleGenerator::Init(ObjectStack* stack) {
    GeneralObject::Init(stack);
    ID = ID_EFFECT;
}

void ParticleGenerator::start(int px, int py, int pz, int tx, int ty, int tz, int svx, int svy, int svz, int kind) {
    x = px & MAP_WIDTH_MASK;
    y = py & MapRowMask;
    z = pz;
    targetX = tx;
    targetY = ty;
    targetZ = tz;
    vx = svx;
    vy = svy;
    vz = svz;
    // Any other kind leaves type, speeds, steering, life and pool as the object already holds
    // them.
    if (kind >= 0 && kind <= 2) {
        struct Kind {
            int type, maxSpeed, clamp, steering, life, acceleration;
        };
        static const Kind KINDS[3] = {
            {7, 15, 2, STEER_ORBIT, 300, 5},
            {8, 8, 1, STEER_ORBIT, 40, 5},
            {7, 5, 1, STEER_TARGET | STEER_KICK | STEER_OTHER_TURN, 100, 2},
        };
        const Kind& k = KINDS[kind];
        particleType = k.type;
        maxSpeed = k.maxSpeed;
        clamp = k.clamp;
        steering = k.steering;
        life = k.life;
        acceleration = k.acceleration;
        orbit = kind == 1 ? static_cast<int32_t>(gameRandom(50)) : 100;
        radius = orbit;
        pool = POOL_PARTICLE_8;
        check_visible();
    }
    // Gives a DrawQuant that comes before the first Quant a stretch of no length, not one from the
    // object's former place.
    prevX = x;
    prevY = y;
    prevZ = z;
    Status = 0;
}

// Adds up the pulls chosen by the steering flags, turns their sum into a push of fixed length,
// limits the speed, then moves and settles on the ground. The old position is kept in prevX, prevY
// and prevZ for DrawQuant.
void ParticleGenerator::Quant() {
    int64_t ax = 0, ay = 0, az = 0;
    const int64_t dx = wrapDX(targetX - x), dy = wrapDY(targetY - y);
    if (steering & STEER_ORBIT) {
        const int64_t g = static_cast<int64_t>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
        // Exactly at the target there is no direction to orbit in: no pull from the orbit.
        if (g != 0) {
            // Positive outside the orbit, negative inside, so the pull leads in or out; adding the
            // same vector turned by 90 degrees makes it circle. With orbit 100 and the target at
            // dx = 200, dy = 0, the pull is (100, 100); at dx = 50 it is (-50, -50).
            const int64_t e = g - orbit;
            const int64_t l = nearestOf(static_cast<double>(dx * e) / g), m = nearestOf(static_cast<double>(dy * e) / g);
            ax = l - m;
            ay = l + m;
        }
    }
    if (steering & STEER_TARGET) {
        ax += dx;
        ay += dy;
    }
    if (steering & STEER_KICK) {
        if (particleGameDraw() % 100 < 50) {
            // Drawn in the order z, y, x, and only when the first draw passes; another order would
            // change the random sequence.
            const uint32_t d2 = particleGameDraw(), e = particleGameDraw(), f = particleGameDraw();
            ax += 128 - static_cast<int64_t>(f & 255);
            ay += 128 - static_cast<int64_t>(e & 255);
            az += 128 - static_cast<int64_t>(d2 & 255);
        }
        ax += vy;
        ay -= vx;
    }
    // The opposite of the turn in the kick branch: with both flags set, as in kind 2, the two
    // cancel.
    if (steering & STEER_OTHER_TURN) {
        ax -= vy;
        ay += vx;
    }
    const double fx = static_cast<double>(ax), fy = static_cast<double>(ay), fz = static_cast<double>(az);
    const int64_t L = static_cast<int64_t>(std::sqrt(fx * fx + fy * fy + fz * fz));
    // Only the direction of the sum counts: (300, 400, 0) with acceleration 5 adds (3, 4, 0).
    if (L != 0) {
        vx += nearestOf(static_cast<double>(acceleration) * fx / static_cast<double>(L));
        vy += nearestOf(static_cast<double>(acceleration) * fy / static_cast<double>(L));
        vz += nearestOf(static_cast<double>(acceleration) * fz / static_cast<double>(L));
    }
    const double s = std::sqrt(static_cast<double>(vx) * vx + static_cast<double>(vy) * vy +
                               static_cast<double>(vz) * vz);
    const int64_t ts = static_cast<int64_t>(s);
    // A standing generator has no direction to scale: its velocity stays.
    if (ts != 0 && (!(clamp & 1) || maxSpeed < ts)) {
        vx = nearestOf(static_cast<double>(maxSpeed) * vx / static_cast<double>(ts));
        vy = nearestOf(static_cast<double>(maxSpeed) * vy / static_cast<double>(ts));
        vz = nearestOf(static_cast<double>(maxSpeed) * vz / static_cast<double>(ts));
    }
    prevX = x;
    prevY = y;
    prevZ = z;
    x = (x + vx) & MAP_WIDTH_MASK;
    y = (y + vy) & MapRowMask;
    z += vz;
    --life;
    uint8_t ground = 0;
    ground_height_below(x, y, z, ground);
    // Replaces the z just moved, so vz affects the ground lookup and the speed limit but never
    // builds up height.
    z = ground + radius;
    if (life <= 0)
        Status |= STATUS_REMOVE;
}

void ParticleGenerator::DrawQuant() {
    // The result is ignored: when the pool is empty, this step simply leaves no cloud.
    effectDispatcher.createParticleBetween(particleType, {prevX, prevY, prevZ}, {x, y, z}, pool);
}

void ParticleUnit::aim(int tx, int ty, int newZ, int bx, int by, int newVz, int speed) {
    vx = vy = vz = 0;
    const int64_t dx = shortenBeyond(wrapAdd(tx, -x), particleMapWidth, 76800);
    const int64_t dy = shortenBeyond(wrapAdd(ty, -y), particleMapHeight, 76800);
    const int64_t m = std::llabs(dx) + std::llabs(dy);
    int32_t aimX = 0, aimY = 0;
    // The draw happens only when m is above 100, so the distance also decides how many random
    // numbers are used.
    if (m > 100 && (particleGameDraw() & 3) == 0) {
        // Shares the speed by |dx| + |dy|: dx = 3000, dy = 1000 and speed 400 give 300 and 100.
        aimX = static_cast<int32_t>(speed * dx / m);
        aimY = static_cast<int32_t>(speed * dy / m);
    }
    const uint32_t u1 = particleGameDraw(), u2 = particleGameDraw();
    // The jitter runs from 768 down to -768 in steps of 256, three map units either way; a
    // remainder of 3 adds none.
    vx = wrapAdd(wrapAdd(bx, aimX), -static_cast<int32_t>(u1 % 7) * 256 + 768);
    vy = wrapAdd(wrapAdd(by, aimY), -static_cast<int32_t>(u2 % 7) * 256 + 768);
    vz = newVz;
    z = newZ;
    x = wrapAdd(x, vx) & 0x7FFFF;
    y = wrapAdd(y, vy) & particleRowMask();
}
