// Terrain sampling of the motion code: the shadow ray's travel.
#include "dynamics/terrain_sampling.h"

#include <cstdint>

#include "terrain/vmap.h"

// Steps one voxel per pass while the ray is above the row's odd-column byte; 384 is 1.5 in 8.8.
// Without a row, z = 258 sinks to 256.5, then 255, giving 2.
int terrain_shadow_offset(int x, int y, int z) {
    int64_t level = static_cast<int64_t>(z) * 256;  // 8.8 fixed point
    int d = x;
    const uint8_t* row = nullptr;
    if (vMap && !vMap->rowData.empty())
        row = vMap->rowData[static_cast<size_t>(y & MapRowMask) % vMap->rowData.size()];
    if (row) {
        while ((level >> 8) > row[(d & 2046) | 1]) {
            level -= 384;
            --d;
        }
    } else {
        while ((level >> 8) > 255) {
            level -= 384;
            --d;
        }
    }
    return x - d;
}
