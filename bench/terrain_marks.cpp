// Terrain marks per frame: one crater step and one track-segment step over a loaded map.
#include <benchmark/benchmark.h>

#include <vector>

#include "fixtures/world_builder.h"
#include "core/game_random.h"
#include "game/flow/game_start.h"
#include "core/sin_tables.h"
#include "terrain/terrain_marks.h"
#include "terrain/map_process_keys.h"

namespace {

// Ground of height 40 (full intensity) that takes stamps, and 16 by 16 crater pictures of 4 frames.
struct Scene {
    fixtures::WorldBuilder world{8};
    Scene() {
        gameStartTables();
        world.fill(40, 2 << 3);
        TerrainTypeFlags[2] = 0x80;
        MoleImages.width = MoleImages.height = 16;
        MoleImages.frameCount = 4;
        MoleImages.frames.assign(16 * 16 * 4, 0);
        for (size_t i = 0; i < MoleImages.frames.size(); ++i)
            MoleImages.frames[i] = static_cast<uint8_t>((i * 7) & 3);
        gameRandomState = 83;
    }
};

void BM_CraterStep(benchmark::State& state) {
    Scene scene;
    MoleProcess crater(1000, 128, 0, 20, 1);
    for (auto _ : state) {
        crater.start(1000, 128, 0, 20, 2);
        benchmark::DoNotOptimize(crater.quant_crater());
        // The ground stays low enough for full intensity.
        scene.world.voxel(1000, 128, 40, 2 << 3);
    }
}
BENCHMARK(BM_CraterStep);

void BM_TrackSegmentStep(benchmark::State& state) {
    Scene scene;
    MoleProcess track(1016, 130, 0, 1000, 128, 0, 3, 8, 0);
    for (auto _ : state) {
        track.quant_segment();
        scene.world.voxel(1000, 128, 40, 2 << 3);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TrackSegmentStep);

}  // namespace
