// Per-frame palette work: one transition step, one terrain animation frame; and the per-world colour tables.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "game/flow/game_start.h"
#include "core/sin_tables.h"
#include "terrain/palette.h"
#include "terrain/palette_animation.h"
#include "terrain/palette_transition.h"
#include "terrain/vmap.h"
#include "terrain/world_palette.h"

namespace {

// Times palette work on a made-up palette of 768 bytes, with values from 0 to 63. The transition
// and animation benchmarks lend that palette to the global WorldPalette, run one step per
// iteration and read CurrentPalette. The table benchmark passes its palette directly and writes
// into local buffers.
std::vector<uint8_t> pattern() {
    std::vector<uint8_t> p(768);
    for (int i = 0; i < 768; ++i)
        p[i] = static_cast<uint8_t>((i * 13) & 63);
    return p;
}

void BM_TransitionStep(benchmark::State& state) {
    std::vector<uint8_t> world = pattern();
    WorldPalette = world.data();
    PaletteTransition t;
    // The transition is set up once, outside the loop, so each iteration times only a further run
    // of the same one.
    paletteTransitionQueue.setup(&t, 5, 1 << 30, nullptr);
    for (auto _ : state) {
        PaletteTransitionQueue::run(&t);
        benchmark::DoNotOptimize(CurrentPalette[100]);
    }
    // The pointer leads into a local vector, so it must be cleared before that vector is destroyed
    // on return.
    WorldPalette = nullptr;
}
BENCHMARK(BM_TransitionStep);

void BM_TerrainAnimation(benchmark::State& state) {
    gameStartTables();
    std::vector<uint8_t> world = pattern();
    WorldPalette = world.data();
    // Eight adjoining ranges of 16 colours cover 0 to 127; terrain 3, for example, gets 48 to 63.
    for (int t = 0; t < 8; ++t) {
        BeginColors[t] = static_cast<uint8_t>(16 * t);
        EndColors[t] = static_cast<uint8_t>(16 * t + 15);
    }
    dynamicPalette.waveTerrain = 0;
    // Must match the number of entries filled in below, where the speeds differ, from 37 up to
    // 296.
    dynamicPalette.terrainCount = 8;
    for (int i = 0; i < 8; ++i) {
        dynamicPalette.terrains[i] = i;
        dynamicPalette.speeds[i] = 37 * (i + 1);
        dynamicPalette.amplitudes[i] = 8;
        dynamicPalette.red[i] = dynamicPalette.blue[i] = 1;
    }
    for (auto _ : state) {
        paletteQuant();
        benchmark::DoNotOptimize(CurrentPalette[20]);
    }
    WorldPalette = nullptr;
}
BENCHMARK(BM_TerrainAnimation);

void BM_DerivedTables(benchmark::State& state) {
    std::vector<uint8_t> world = pattern();
    std::vector<uint8_t> light(65536), blend(65536);
    uint8_t darker[256];
    for (auto _ : state) {
        buildLightBlendTable(light.data(), world.data());
        buildDarkerShadeTable(darker, world.data(), ColorRangeTable[0], RangeDarkening, 16);
        // Both calls write to the same table, for two separate 16-colour ranges.
        buildTerrainBlendTable(blend.data(), world.data(), 16, 31);
        buildTerrainBlendTable(blend.data(), world.data(), 112, 127);
        benchmark::DoNotOptimize(blend[1000]);
    }
}
BENCHMARK(BM_DerivedTables)->Unit(benchmark::kMillisecond);

}  // namespace
