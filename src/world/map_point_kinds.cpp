// The one-shot terrain edits of the map points, kinds 0 to 13: craters, scorches, trails, smoothing and retyping.
#include "core/current_world.h"
#include "core/game_random.h"
#include "world/local_map_process.h"
#include "world/mobile_location.h"
#include "world/terrain_brush.h"

namespace {

// Applies one map point to the terrain at its x and y, with the kind choosing the brush and its
// values. The type mask is shared state that stays set after the call, so the kinds that choose a
// mask set it just before their brush calls. Kinds 2 and 3 stamp a trail instead.
constexpr int S = BRUSH_KEEP_TYPE;

// The usual mask: types 1, 2, 3 and 6, and water except in world 2.
void usualMask() { setTerrainTypeMask(CurrentWorld != 2, 1, 1, 1, 0, 0, 1, 0); }

// Clears all eight flags first, so no type from an earlier mask stays selected; the callers here
// pass 1 and 6.
void onlyType(int type) {
    setTerrainTypeMask(0, 0, 0, 0, 0, 0, 0, 0);
    terrainTypeMask[type] = 1;
}

void stamp(MobileLocation* trail, int x, int y) {
    if (trail) trail->stamp_at(x, y);
}

}  // namespace

void LocalMapProcess::apply_map_point(const MapPointType& p) {
    const int x = p.x, y = p.y;
    switch (p.kind) {
    case 0:
        usualMask();
        terrainSpot(x, y, 10, S, 512, 1);
        terrainSpot(x, y, 8, S, -2048, 1);
        break;
    case 1:
        usualMask();
        terrainSpot(x, y, 20, S, 512, 1);
        terrainSpot(x, y, 15, S, -2048, 1);
        break;
    // Each frame covers 512 units of the 4096: 0 gives frame 0, 512 gives 4096 - 512 = 3584 and so
    // frame 7, and -512 gives frame 1.
    case 2:
        // The angle's trail frame; the index is masked, so a negative angle picks a frame too.
        stamp(MLTrails[((-static_cast<uint32_t>(p.parameter)) & 4095u) >> 9], x, y);
        break;
    case 3: stamp(MLExplosionTrails[2], x, y); break;
    case 4:
        usualMask();
        terrainSpot(x, y, 5, S, -64, 4);
        break;
    case 5: {
        const int r = static_cast<int>(gameRandom(64));
        terrainFlattenCraters(x, y, p.parameter, p.parameter / 2, 32 - r, CurrentWorld == 1 ? S : 7, 3, p.z, 3);
        break;
    }
    case 6:
        usualMask();
        terrainSpot(x, y, 15, 3, -128, 4);
        break;
    case 7:
        setTerrainTypeMask(CurrentWorld != 2, 1, 1, 1, 0, 0, 1, 1);
        terrainSmooth(x, y, 20);
        break;
    case 8: terrainCraterCluster(x, y, 35, 20, 0, -63, S, 4, 4); break;
    case 9: terrainCraterCluster(x, y, 35, 20, 0, -512, S, 4, 2); break;
    case 10:
        // In a world not listed below, this kind sets the mask and makes no spot.
        usualMask();
        switch (CurrentWorld) {
        case 0: case 1: case 2: case 5: case 8: terrainSpot(x, y, 5, 7, -64, 4); break;
        case 4:
            terrainSpot(x, y, 20, 7, -64, 4);
            terrainSpot(x, y, 5, 7, -64, 4);
            break;
        default: break;
        }
        break;
    case 11:
        onlyType(6);
        terrainSpot(x, y, 35, 5, 0, 0);
        break;
    case 12:
        onlyType(1);
        terrainSpot(x, y, 20, 6, 64, 0);
        break;
    // Mirrors kind 12: this one selects type 6 and passes 1, where kind 12 selects 1 and passes 6.
    case 13:
        onlyType(6);
        terrainSpot(x, y, 20, 1, 64, 0);
        break;
    default: break;
    }
}
