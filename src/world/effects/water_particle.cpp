// Splashes: drops thrown around a point (or gathering back to it) that change their colour ramp once.
#include <algorithm>
#include <cmath>

#include "terrain/map_geometry.h"
#include "core/object_lists.h"
#include "world/effects/particle_random.h"
#include "world/effects/particle_steps.h"
#include "terrain/fixed_tables.h"
#include "terrain/vmap.h"

namespace {

// Whether the voxel under the point (1/256 units) is water: the odd voxel's type in a double-level pair; an
// unloaded row is not water.
bool overWater(int32_t px, int32_t py) {
    const int row = (py >> 8) & MapRowMask;
    if (!vMap || row >= static_cast<int>(vMap->rowData.size()) || !vMap->rowData[row])
        return false;
    // The attribute bytes of a row start MAP_WIDTH bytes after its beginning.
    const uint8_t* attr = vMap->rowData[row] + MAP_WIDTH;
    int X = (px >> 8) & MAP_WIDTH_MASK;
    if (attr[X] & ATTR_DOUBLE_LEVEL)
        X |= 1;
    return (attr[X] & ATTR_TERRAIN_MASK) == 0;
}

// The rotated view takes whole map units, the flat one takes the 1/256 units unchanged.
void plotDrop(const ParticlePoint& p) {
    int sx, sy;
    if (view_projected)
        map_to_screen_rotated(p.x >> 8, p.y >> 8, sx, sy);
    else
        particleFlatPoint(p.x, p.y, false, sx, sy);
    particlePutPixel(sx, sy, p.colour);
}

}  // namespace

// At least one drop is allocated, and capacity is also the number of drops in use: start() fills
// every slot.
WaterParticleObject::WaterParticleObject(int dropCount)
    : capacity(std::max(dropCount, 1)), drops(new ParticlePoint[static_cast<size_t>(std::max(dropCount, 1))]) {}

WaterParticleObject::~WaterParticleObject() { Free(); }

void WaterParticleObject::Free() {
    delete[] drops;
    drops = nullptr;
}

void WaterParticleObject::Init(ObjectStack* pool) {
    GeneralObject::Init(pool);
    ID = ID_EFFECT;
}

// Sets up both colour ramps and scatters the drops around the point. The first ramp runs from
// colour1 to colour2 over firstPhase frames, the second from colour2 to colour3 over the rest of
// the life. For colours 100 and 110 over 10 frames, particleDiv gets 2560 and 10.
void WaterParticleObject::start(int lifeTime, int firstPhaseLength, int spreadSpeed, int startRadius, int colour1,
                                int colour2, int colour3, const Int3& point, int gatherFlag) {
    age = 0;
    life = lifeTime;
    firstPhase = firstPhaseLength;
    const int32_t firstStep = particleDiv(int64_t{times256(colour2)} - times256(colour1), firstPhase);
    secondStep = particleDiv(int64_t{times256(colour3)} - times256(colour2), int64_t{life} - firstPhase);
    spread = spreadSpeed;
    gather = gatherFlag;
    x = point.x & MAP_WIDTH_MASK;
    y = point.y & MapRowMask;
    z = point.z;
    radius = startRadius;
    Status = 0;
    centerX = times256(x);
    centerY = times256(y);
    centerZ = times256(z);
    // A thrown drop gets S minus a remainder of V on each axis: with spread 8, remainders 0 to 15
    // give speeds from 8 down to -7. A gathering drop starts at rest, and its spread goes to
    // gatherStep() instead.
    int32_t V = wrapAdd(spread, spread);
    int32_t S = spread;
    if (gather)
        V = S = 0;
    for (int i = 0; i < capacity; ++i) {
        ParticlePoint& p = drops[i];
        const uint32_t a = particleGameDraw();
        const uint32_t b = particleGameDraw();
        const int32_t d = particleMod(b, times256(radius));
        p.x = wrapAdd(centerX, static_cast<int32_t>(std::lround(d * static_cast<double>(CosTable[a & 4095]))));
        // 1024 is a quarter of the 4096 table steps, so the shifted cosine serves as the sine; the
        // mask also brings angles below 1024 back into the table.
        p.y = wrapAdd(centerY, static_cast<int32_t>(std::lround(d * static_cast<double>(CosTable[(a - 1024) & 4095]))));
        p.z = centerZ;
        p.colour = times256(colour1);
        p.colourStep = firstStep;
        // These draws are made before V is tested, so a gathering splash uses as many random
        // numbers as a thrown one.
        const uint32_t u1 = particleRandom(), u2 = particleRandom(), u3 = particleRandom();
        // V is 0 for a gathering splash or a zero spread, and must not become the divisor.
        if (V) {
            p.vx = wrapAdd(S, -particleMod(u3, V));
            p.vy = wrapAdd(S, -particleMod(u2, V));
            p.vz = wrapAdd(S, -particleMod(u1, V));
        } else {
            p.vx = p.vy = p.vz = S;
        }
    }
}

void WaterParticleObject::Quant() {
    particleCheckVisible(*this);
    // The age is tested before it is raised, so with life 20 the removal mark comes at the 22nd
    // call.
    if (age > life)
        Status |= STATUS_REMOVE;
    ++age;
}

void WaterParticleObject::DrawQuant() {
    // The ramp changes only in a draw made while the age equals firstPhase. That one frame plots
    // just the drops over water; the other frames use the terrain test instead.
    const bool switchFrame = age == firstPhase;
    for (int i = 0; i < capacity; ++i) {
        ParticlePoint& p = drops[i];
        if (gather)
            gatherStep(p, centerX, centerY, spread);
        else
            straightStep(p);
        if (switchFrame) {
            // The drop has already moved this frame, so the new colour step first counts in the
            // next draw.
            p.colourStep = secondStep;
            if (overWater(p.x, p.y))
                plotDrop(p);
        } else if (checkTerrainBelow(p.x >> 8, p.y >> 8, p.z >> 8)) {
            plotDrop(p);
        }
    }
}
