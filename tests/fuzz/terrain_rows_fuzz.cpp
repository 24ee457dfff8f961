// Fuzz target of the terrain colouring and edits over hostile map rows: any height and attribute bytes (as a
// map file may hold them) through the colour rows, the shadow regeneration, the water fill, the single-voxel
// edits and the renderers; nothing may be read or written outside the rows and tables.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fixtures/world_builder.h"
#include "game/flow/game_start.h"
#include "terrain/terrain_edit.h"
#include "terrain/terrain_render.h"
#include "terrain/vmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 16)
        return 0;
    static bool tables = (gameStartTables(), true);
    (void)tables;
    auto byte = [&](size_t i) { return static_cast<int>(data[i % size]); };
    auto word = [&](size_t i) { return byte(i) | byte(i + 1) << 8; };

    fixtures::WorldBuilder world(2, 1);  // 4 rows, two sections
    for (int t = 0; t < 8; t++) {
        BeginColors[t] = static_cast<uint8_t>(byte(t));
        EndColors[t] = static_cast<uint8_t>(byte(8 + t));
    }
    world.waterLevel(byte(1));
    SectionWaterLevel[1] = byte(2);
    // The rows are the input bytes, cycled: heights then attributes.
    const size_t body = size - 16;
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 2 * MAP_WIDTH; x++) {
            const int v = body ? data[16 + (static_cast<size_t>(y) * 2 * MAP_WIDTH + x) % body] : 0;
            if (x < MAP_WIDTH)
                world.heights(y, x, {v});
            else
                world.attrs(y, x - MAP_WIDTH, {v});
        }
    if (byte(3) & 1)
        world.unload(byte(4) & 3);
    prepareTerrainShading();
    for (int y = 0; y < 4; y++) buildColorRow(y);
    terrainRegenerate(word(0), byte(5), word(2), byte(6), byte(7) & 1);
    terrainWaterFill(word(4), byte(8), word(6), byte(9), (byte(10) & 7) << 3);
    pixSetShaded(word(8), byte(11), byte(12) - 128);
    pixDownSet(word(10), byte(13), byte(14) - 128);
    terrainRegenerate(word(12), byte(15), word(14), byte(15), 1);

    // The renderers sample the colour rows the edits left.
    std::vector<uint8_t> frame(64 * 48);
    const TerrainTarget target{frame.data(), 64, 64, 48};
    const int cameraX = word(1), cameraY = byte(3);
    vMap->drawFlat(1 + byte(5), cameraX, cameraY, 32, 24, 32, 24, target);
    vMap->drawTurned(1 + byte(6), word(7), cameraX, cameraY, 32, 24, 32, 24, target);
    drawPerspective(word(9), -(1 + byte(11) * 4), 256 + byte(12) * 4, 512, cameraX, cameraY, 32, 24, 32, 24, target);
    return 0;
}
