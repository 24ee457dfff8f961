// Wheel contacts of track units with the terrain: soft-ground traces, dust and the soft-ground counter.
#include <cmath>

#include "core/current_world.h"
#include "core/game_random.h"
#include "terrain/fixed_tables.h"
#include "terrain/vmap.h"
#include "units/tovrel_unit.h"
#include "world/local_map_process.h"

namespace {

// Wheel contacts become per-wheel records, ground traces, dust and a count of soft-ground frames.
// TovrelUnit's version comes first: it drops the contact unless the unit is present with door
// state 1, may add dust of its own, then hands over to TrackUnit's version. That one treats zero
// strength as a query that only updates the counter, and positive strength as a real touch that
// can leave a trace. Both versions use the shared game random numbers, so an early return also
// changes how many are drawn.
int32_t roundAway(double v) { return static_cast<int32_t>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5)); }

// The loaded row y of the current map, or null.
const MapRow* loadedRow(int y) {
    if (!vMap || y < 0 || y >= static_cast<int>(vMap->rowData.size())) return nullptr;
    return reinterpret_cast<const MapRow*>(vMap->rowData[static_cast<size_t>(y)]);
}

int terrainType(uint8_t attr) { return (attr & ATTR_TERRAIN_MASK) >> 3; }

}  // namespace

void TrackUnit::TerrainContact(int px, int py, int strength, int upper, int wheel) {
    const double d = 256.0 * fixed_cos(tilt) * 8.0 / 3.0;
    const int32_t traceX = -roundAway(d * fixed_cos(heading));
    const int32_t traceY = roundAway(d * fixed_sin(heading));
    if (CurrentWorld == 4) return;
    if (wheel >= 0 && wheel < UNIT_WHEEL_MARKS) {
        wheelTouched[wheel] = 1;
        wheelContact[wheel] = strength;
    }
    const bool own = (Status & STATUS_DRIVEN_HERE) != 0;
    if (strength == 0) {
        if (!own) return;
        const MapRow* row = loadedRow(py & MapRowMask);
        if (!row) return;
        const int cx = px & MAP_WIDTH_MASK;
        // On a double-level cell the odd column of the pair holds the upper level's attributes and
        // the even one the lower's: for column 100 or 101, upper reads 101 and lower reads 100.
        const int odd = cx | 1;
        if ((row->attr[cx] & ATTR_DOUBLE_LEVEL) && upper && terrainType(row->attr[odd]) == 1)
            ++softGroundFrames;
        else
            softGroundFrames = 0;
        return;
    }
    px &= MAP_WIDTH_MASK;
    py &= MapRowMask;
    const MapRow* row = loadedRow(py);
    if (!row) return;
    const bool doubleLevel = (row->attr[px] & ATTR_DOUBLE_LEVEL) != 0;
    int type;
    if (!doubleLevel)
        type = terrainType(row->attr[px]);
    else
        type = terrainType(row->attr[upper ? (px | 1) : (px & ~1)]);
    // One draw serves both the dust and the counter reset below: a 4 passes both tests at strength
    // 5 and neither at strength 3.
    const int r = static_cast<int>(gameRandom(10));
    if (type == 1) {
        const bool validWheel = wheel >= 0 && wheel < UNIT_WHEEL_MARKS;
        if (validWheel) {
            // A zero previous row means no earlier point, so a wheel's first contact only stores
            // its position and the next one draws the trace from it.
            if (wheelPrevY[wheel] != 0)
                localMapProcess.add_deferred_hit(wheelPrevX[wheel], wheelPrevY[wheel], px, py, traceX, traceY,
                                                 (!doubleLevel || upper) ? 1 : 0);
            wheelPrevX[wheel] = px;
            wheelPrevY[wheel] = py;
            wheelTraceFlag[wheel] = 1;
        }
        if (r <= strength) localMapProcess.add_dust(px, py, upper, 0);
    }
    if (r <= strength && own) softGroundFrames = 0;
}

void TovrelUnit::TerrainContact(int px, int py, int strength, int upper, int wheel) {
    if (doorState != 1 || !presence) return;
    // Dust needs two draws in a row above dustA, so it thins out quickly as dustA nears dustB. The
    // test for a positive dustB also keeps a negative value from becoming a huge unsigned bound.
    if (dustA < dustB && dustB > 0) {
        const int32_t r1 = static_cast<int32_t>(gameRandom(static_cast<uint32_t>(dustB)));
        if (dustA < r1) {
            const int32_t r2 = static_cast<int32_t>(gameRandom(static_cast<uint32_t>(dustB)));
            if (dustA < r2) localMapProcess.add_dust(px, py, upper, 1);
        }
    }
    TrackUnit::TerrainContact(px, py, strength, upper, wheel);
}
