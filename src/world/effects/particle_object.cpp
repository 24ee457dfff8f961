// Particle clouds and vortices, and the visibility test and pixel plot shared by the particle effects.
#include "world/effects/particle_objects.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/current_world.h"
#include "world/effects/effect_dispatcher.h"
#include "core/game_random.h"
#include "terrain/map_geometry.h"
#include "core/object_lists.h"
#include "world/effects/particle_random.h"
#include "world/effects/particle_steps.h"
#include "core/sin_tables.h"
#include "core/view_state.h"
#include "lib/dozuve/xgraph.h"
#include "terrain/vmap.h"

// Moves and draws clouds of single pixels, and holds the view test and plotting shared with other
// particle effects. A start method fills the points: clouds scatter them along a segment, vortices
// put them all on one spot. After that Quant() tests visibility and counts the age, while the
// movement itself happens in DrawQuant(), so an effect that is not drawn stands still but still
// grows old. Positions and colours of points are in 1/256 units, those of the object in whole map
// units. The view test allows a margin of twice the radius at the sides, and in perspective widens
// the limits with depth.
void particleCheckVisible(BaseObject& o) {
    using namespace ViewState;
    const double dx = wrapDX(o.x - cameraX), dy = wrapDY(o.y - cameraY);
    const int r = o.radius;
    if (perspective) {
        const Matrix33& m = viewMatrix;
        const int f = static_cast<int>(std::lround(dx * m(2, 0) + dy * m(2, 1)) - o.z + currentFocus);
        const double fl = focus ? static_cast<double>(focus) : 1.0;
        const double u = std::fabs(static_cast<double>(std::lround(dx * m(0, 0) + dy * m(0, 1))));
        const double v = std::fabs(static_cast<double>(std::lround(dx * m(1, 0) + dy * m(1, 1))));
        o.Visibility = !(f < -r || u > 2.0 * r + f * static_cast<double>(halfZoomX) / fl ||
                         v > 2.0 * r + f * static_cast<double>(halfZoomY) / fl);
    } else {
        o.Visibility = std::fabs(dx) - 2 * r < halfZoomX && std::fabs(dy) - 2 * r < halfZoomY;
    }
}

// Scales before dropping the fraction, so parts of a map unit count when zoomed in: 1.5 units are
// 384, and at invScale 2 they give 768 >> 8 = 3 pixels, not 2.
void particleFlatPoint(int32_t x, int32_t y, bool wrapY, int& sx, int& sy) {
    using namespace ViewState;
    const int32_t dx = wrapParticle(wrapAdd(x, -particleViewX), particleMapWidth);
    int32_t dy = wrapAdd(y, -particleViewY);
    if (wrapY)
        dy = wrapParticle(dy, particleMapHeight);
    sx = (static_cast<int>(std::lround(invScale * dx)) >> 8) + centerX;
    sy = (static_cast<int>(std::lround(invScale * dy)) >> 8) + centerY;
}

void particlePutPixel(int sx, int sy, int32_t colour) {
    using namespace ViewState;
    // The frame is tested as well as the clip rectangle, so a rectangle reaching beyond the frame
    // cannot cause a write outside it.
    if (sx > clipLeft && sx < clipRight && sy > clipTop && sy < clipBottom && sx >= 0 && sy >= 0 &&
        sx < xgrScreen.xsize && sy < xgrScreen.ysize && xgrScreen.ScreenBuf)
        xgrScreen.line(sy)[sx] = static_cast<uint8_t>(colour >> 8);
}

void particlePlot(int32_t x, int32_t y, int32_t z, int32_t colour, bool wrapY) {
    int sx, sy;
    if (view_projected)
        map_to_screen_perspective(x >> 8, y >> 8, z, sx, sy);
    else
        particleFlatPoint(x, y, wrapY, sx, sy);
    particlePutPixel(sx, sy, colour);
}

uint32_t particleGameDraw() {
    gameRandomState = gameRandomStep(gameRandomState);
    return gameRandomState;
}

// At least one point is kept, because startCloud() and DrawQuant() divide by the capacity.
ParticleObject::ParticleObject(int pointCount)
    : capacity(std::max(pointCount, 1)), points(new ParticlePoint[static_cast<size_t>(std::max(pointCount, 1))]) {}

ParticleObject::~ParticleObject() { Free(); }

// The pointer is cleared so that the destructor can call this again. capacity keeps its value, so
// the object must not be started or drawn afterwards.
void ParticleObject::Free() {
    delete[] points;
    points = nullptr;
}

void ParticleObject::Init(ObjectStack* pool) {
    GeneralObject::Init(pool);
    ID = ID_EFFECT;
}

void ParticleObject::startBetween(const ParticleType& t, const Int3& from, const Int3& to) {
    startCloud(t.lifeTime, t.velocity, t.firstRadius, t.endRadius, t.firstColor, t.endColor, from, to);
}

void ParticleObject::startStream(int lifeTime, int speed, int firstRadius, int endRadius, int firstColor,
                                 int endColor, const Int3& from, const Int3& to) {
    startCloud(lifeTime, speed, firstRadius, endRadius, firstColor, endColor, from, to);
}

// Sets the points at equal distances from the first end, each with random offset and velocity. The
// last one stops one step short of the far end: over 100 units 50 points stand 2 apart, the last
// at 98.
void ParticleObject::startCloud(int lifeTime, int speed, int firstRadius, int endRadius, int firstColor,
                                int endColor, const Int3& from, const Int3& to) {
    const int n = capacity;
    age = 0;
    mode = 0;
    life = lifeTime;
    // The colour change per step over the whole life: from 10 to 20 in 20 steps it is 2560 / 20 =
    // 128, half a palette index.
    const int32_t k = particleDiv(int64_t{times256(endColor)} - times256(firstColor), life);
    const int dx = wrapDX(to.x - from.x), dy = wrapDY(to.y - from.y), dz = to.z - from.z;
    x = (from.x + (dx >> 1)) & MAP_WIDTH_MASK;
    y = (from.y + (dy >> 1)) & MapRowMask;
    z = from.z + (dz >> 1);
    radius = std::max(dx >> 1, dy >> 1);
    Status = 0;
    const int32_t ax = static_cast<int32_t>(std::lround(dx * 256.0 / n));
    const int32_t ay = static_cast<int32_t>(std::lround(dy * 256.0 / n));
    const int32_t az = static_cast<int32_t>(std::lround(dz * 256.0 / n));
    int32_t R = times256(firstRadius);
    // The scatter radius changes along the segment, from point to point, and not with time.
    const int32_t dR = particleDiv(int64_t{times256(endRadius)} - times256(firstRadius), n);
    const int32_t V = speed;
    const int32_t V2 = wrapAdd(V, V);
    for (int i = 0; i < n; ++i) {
        ParticlePoint& p = points[i];
        const int32_t bx = wrapAdd(times256(from.x), ax * i), by = wrapAdd(times256(from.y), ay * i);
        const int32_t bz = wrapAdd(times256(from.z), az * i);
        // All six values are drawn even when V or R is zero, so the number of draws depends on the
        // capacity alone.
        const uint32_t r1 = particleRandom(), r2 = particleRandom(), r3 = particleRandom();
        const uint32_t r4 = particleRandom(), r5 = particleRandom(), r6 = particleRandom();
        // A zero V or R skips the random part, which also keeps zero out of the modulus.
        p.vx = V ? wrapAdd(V, -particleMod(r3, V2)) : V;
        p.vy = V ? wrapAdd(V, -particleMod(r2, V2)) : V;
        p.vz = V ? wrapAdd(V, -particleMod(r1, V2)) : V;
        const int32_t R2 = wrapAdd(R, R);
        p.x = R ? wrapAdd(bx, wrapAdd(R, -particleMod(r6, R2))) : bx;
        p.y = R ? wrapAdd(by, wrapAdd(R, -particleMod(r5, R2))) : by;
        p.z = R ? wrapAdd(bz, wrapAdd(R, -particleMod(r4, R2))) : bz;
        p.colour = times256(firstColor);
        p.colourStep = k;
        R = wrapAdd(R, dR);
    }
}

// All points start alike and at rest; what separates them later is the speed that DrawQuant()
// works out for each. xOffset is added after scaling, so it is in 1/256 units, unlike px.
void ParticleObject::startRaw(int px, int py, int pz, int r, int lifeTime, int firstColor, int endColor,
                              int xOffset) {
    mode = 1;
    age = 0;
    life = lifeTime;
    x = px & MAP_WIDTH_MASK;
    y = py & MapRowMask;
    z = pz;
    radius = r;
    Status = 0;
    const int32_t step = particleDiv(int64_t{times256(endColor)} - times256(firstColor), life);
    for (int i = 0; i < capacity; ++i) {
        ParticlePoint& p = points[i];
        p.x = wrapAdd(times256(px), xOffset);
        p.y = times256(py);
        p.z = times256(pz);
        p.vx = p.vy = p.vz = 0;
        p.colour = times256(firstColor);
        p.colourStep = step;
    }
}

void ParticleObject::Quant() {
    particleCheckVisible(*this);
    // The age is compared before it is raised, so with life 20 the mark is set by the 21st call.
    if (age++ >= life)
        Status |= STATUS_REMOVE;
}

void ParticleObject::DrawQuant() {
    const bool wrapY = CurrentWorld > 2 || CurrentWorld < 0;
    if (mode == 0) {
        for (int i = 0; i < capacity; ++i) {
            ParticlePoint& p = points[i];
            // The point moves before the terrain test, so hidden points keep travelling and can
            // reappear.
            straightStep(p);
            if (checkTerrainBelow(p.x >> 8, p.y >> 8, p.z >> 8))
                particlePlot(p.x, p.y, p.z, p.colour, wrapY);
        }
        return;
    }
    int32_t increment = 0, angle = 1024;
    if (age < life) {
        // Spreads the points over a stretch of the sine table that grows with age, up to 1024 of
        // its 4096 entries. With life 20, age 10 and 64 points the increment is 2048, 8 entries
        // per point, so the last reads entry 504. Since age is below life here, the divisor is not
        // zero.
        increment = static_cast<int32_t>((static_cast<int64_t>(age) << 19) / (int64_t{life} * 2 * capacity));
        angle = 0;
    }
    for (int i = 0; i < capacity; ++i) {
        ParticlePoint& p = points[i];
        const int32_t speed =
            static_cast<int32_t>(std::llabs((int64_t{sinTable16[(angle >> 8) & 4095]} * 25) >> 8));
        // The pull is toward the object's own position, scaled up to the points' units. Unlike the
        // cloud, a vortex is plotted without a terrain test.
        pullStep(p, times256(x), times256(y), times256(z), speed, 32);
        particlePlot(p.x, p.y, p.z, p.colour, wrapY);
        angle = wrapAdd(angle, increment);
    }
}
