// Steps of the lava spots, acid spots and land holes of the map-process dispatcher.
#include "world/map_processes.h"

#include <algorithm>

#include "dynamics/moving_object.h"
#include "terrain/map_geometry.h"
#include "core/sound_effects.h"
#include "terrain/vmap.h"
#include "world/terrain_brush.h"
#include "world/unit_calls.h"

namespace {

// Per-step changes are divided by step counts of at least 1.
int perStep(int from, int to, int steps) {
    // The 64-bit product holds even for extreme arguments. From 10 to 30 in 8 steps gives 20 * 256
    // / 8 = 640, which is 2.5 per step in 8.8 form.
    const int64_t v = (int64_t{to} - from) * 256 / std::max(steps, 1);
    return static_cast<int>(std::clamp<int64_t>(v, -(1 << 24), 1 << 24));
}

// Sizes from the callers are kept where their 8.8 forms and sums cannot overflow.
int sized(int v) { return std::clamp(v, -(1 << 16), 1 << 16); }

// The mask is shared state that outlives the call, so a Quant that relies on it sets it again
// before its brush calls. The & 7 keeps the index within the eight entries.
void admitOnly(int type) {
    if (type == BRUSH_KEEP_TYPE) {
        setTerrainTypeMaskAll();
        return;
    }
    setTerrainTypeMask(0, 0, 0, 0, 0, 0, 0, 0);
    terrainTypeMask[type & 7] = 1;
}

}  // namespace

void MapLavaSpot::start(int px, int py, int pz, int r0, int d0, int r1, int d1, int r2, int d2, int t1, int t2,
                        int type, int waitQuants, int roughness, int redrawFlag, int filter) {
    ID = 2;
    Status = 0;
    x = px;
    y = py;
    z = pz;
    r0 = sized(r0), d0 = sized(d0), r1 = sized(r1), d1 = sized(d1), r2 = sized(r2), d2 = sized(d2);
    setType = static_cast<uint8_t>(type);
    // Both pairs start equal, so the first step removes and adds a bump of the same size.
    curRadius = mapRadius = r0 * 256;
    curDepth = mapDepth = d0 * 256;
    radiusStep1 = perStep(r0, r1, t1);
    depthStep1 = perStep(d0, d1, t1);
    radiusStep2 = perStep(r1, r2, t2);
    depthStep2 = perStep(d1, d2, t2);
    phase1End = std::max(t1, 1);
    phase2End = std::max(t2, 1);
    stepCount = 0;
    waitCounter = 0;
    wait = static_cast<uint8_t>(waitQuants);
    firstRoughness = static_cast<uint8_t>(roughness);
    redraw = static_cast<uint8_t>(redrawFlag);
    typeFilter = static_cast<uint8_t>(filter);
}

void MapLavaSpot::Quant() {
    admitOnly(typeFilter);
    // With wait 3 the first step comes on the fourth quant. The counter then restarts at 1, not 0,
    // so later steps come every third quant.
    if (waitCounter < wait) {
        ++waitCounter;
        return;
    }
    const int r = stepCount == 0 ? firstRoughness : 0;
    // The old bump must go with the sizes it was written with, which is why mapRadius and mapDepth
    // are updated only after the new one is in.
    terrainBumpRemove(x, y, mapRadius >> 8, mapDepth >> 8, r);
    const bool phase1 = stepCount < phase1End;
    if (phase1 || stepCount < phase2End) {
        terrainBumpAdd(x, y, curRadius >> 8, setType, curDepth >> 8, 0);
        // The larger radius also covers the rim that a shrinking bump has just left.
        if (redraw) terrainRedrawCircle(x, y, std::max(curRadius, mapRadius) >> 8);
        mapRadius = curRadius;
        mapDepth = curDepth;
        curRadius += phase1 ? radiusStep1 : radiusStep2;
        curDepth += phase1 ? depthStep1 : depthStep2;
    } else {
        if (redraw) terrainRedrawCircle(x, y, mapRadius >> 8);
        Status |= STATUS_REMOVE;
    }
    ++stepCount;
    waitCounter = 1;
}

void MapAcidSpot::start(int px, int py, int pz, int r0, int r1, int d0, int d1, int n) {
    ID = 4;
    Status = 0;
    x = px & MAP_WIDTH_MASK;
    y = wrapMapRow(py);
    z = pz;
    r0 = sized(r0), r1 = sized(r1), d0 = sized(d0), d1 = sized(d1);
    radius = r0 * 256;
    radiusStep = perStep(r0, r1, n);
    depth = d0 * 256;
    depthStep = perStep(d0, d1, n);
    // Quant still works at 0, so n = 4 gives five steps: radii 2 to 10 run 2, 4, 6, 8, 10 and
    // reach r1 exactly.
    stepsLeft = std::max(n, 1);
}

void MapAcidSpot::Quant() {
    admitOnly(4);
    if (stepsLeft < 0) {
        Status |= STATUS_REMOVE;
        return;
    }
    terrainSpot(x, y, radius >> 8, BRUSH_KEEP_TYPE, depth >> 8, 4);
    terrainSmooth(x, y, radius >> 8);
    radius += radiusStep;
    depth += depthStep;
    --stepsLeft;
}

void MapLandHole::start(int px, int py, int holeLevel, int maximum, int waitQuants) {
    ID = 4;
    Status = 0;
    x = px;
    y = py;
    level = holeLevel;
    // One below the brush limit, because Quant redraws a circle of radius + 1.
    maxRadius = std::clamp(maximum, 0, BRUSH_MAX_RADIUS - 1);
    radius = 0;
    phase = 0;
    waitCounter = 0;
    waitTime = waitQuants;
}

void MapLandHole::Quant() {
    if (!brushRow(y)) Status |= STATUS_REMOVE;
    switch (phase) {
    case 0:
        terrainRingHole(x, y, level, radius, 1, 2);
        terrainRedrawCircle(x, y, radius + 1);
        if (radius < maxRadius) ++radius;
        else phase = 1;
        break;
    case 1:
        // A waitTime of 2 lasts four quants: three count up to 3 and the fourth changes the phase.
        if (waitCounter > waitTime) phase = 2;
        else ++waitCounter;
        break;
    default:
        terrainRingHole(x, y, level, radius, 0, 2);
        // radius equals maxRadius only in the first closing step, so the sound plays once, placed
        // by the wrapped x distance to the player.
        if (const MovingObject* player = worldPlayerBody(); radius == maxRadius && player)
            soundPlay(SOUND_TEAR, 0, wrapDX(player->x - x));
        terrainRedrawCircle(x, y, radius + 1);
        if (radius == 0) Status |= STATUS_REMOVE;
        else --radius;
        break;
    }
}
