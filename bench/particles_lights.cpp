// Benchmarks of the dust automaton's frame (restore, update, seeds, gather pass) and of the light points'
// drawing (disc and ring), over an in-memory world.
#include <benchmark/benchmark.h>

#include <vector>

#include "fixtures/world_builder.h"
#include "core/game_random.h"
#include "world/effects/light_point.h"
#include "terrain/light_tables.h"
#include "world/effects/particle_process.h"
#include "terrain/background_stack.h"
#include "terrain/vmap.h"
#include "terrain/world_palette.h"

namespace {

// Builds an in-memory world with synthetic shade, light and row colour tables, then times whole
// frames of dust cells and of a light point drawn over it. The tables live in this struct's
// vectors while globals point at them, so a World must outlive whatever draws with it, and its
// destructor clears those pointers. Each frame restores the background stack before it draws
// again, and a last restore runs before the world goes.
struct World {
    fixtures::WorldBuilder world{8};
    std::vector<uint8_t> shade = std::vector<uint8_t>(65536);
    std::vector<uint8_t> light = std::vector<uint8_t>(LIGHT_TABLE_SIZE);
    std::vector<uint8_t> dark = std::vector<uint8_t>(DARKENING_TABLE_SIZE);

    World() {
        world.fill(20);
        for (int y = 0; y < world.rows(); ++y)
            for (int x = 0; x < MAP_WIDTH; ++x) vMap->rowColor[y][x] = static_cast<uint8_t>(64 + ((x ^ y) & 31));
        // Every 1024 entries share one shade, from 128 up to 191: entry 5000 gives 5000 >> 10 = 4,
        // so 132.
        for (int i = 0; i < 65536; ++i) shade[i] = static_cast<uint8_t>(128 + (i >> 10));
        FirstShadeTable = SecondShadeTable = shade.data();
        const uint8_t first[8] = {64, 1, 1, 1, 1, 1, 1, 1}, last[8] = {127, 0, 0, 0, 0, 0, 0, 0};
        buildLightTables(light.data(), dark.data(), first, last);
        LightColorTable = light.data();
        backgroundStack.init(200);
    }
    ~World() {
        backgroundStack.clear();
        FirstShadeTable = SecondShadeTable = nullptr;
        LightColorTable = nullptr;
    }
};

// Dust raised along eight wheel tracks every frame, the way the map processes feed a dust type.
void BM_DustFrame(benchmark::State& state) {
    World w;
    ParticleProcess dust;
    dust.open(1500, 0);
    // The fixed start state makes each run begin from the same point of the random sequence.
    gameRandomState = 83;
    int t = 0;
    for (auto _ : state) {
        backgroundStack.restore_all();
        dust.update();
        // The mask wraps x into 0..2047: at t = 100 the track k = 7 gets x = 2050 & 2047 = 2 and y
        // = 40 + 140 + 4 = 184.
        for (int k = 0; k < 8; ++k) dust.addCell((t * 3 + k * 250) & 2047, 40 + k * 20 + (t & 15), 100, 0);
        dust.quant();
        ++t;
    }
    state.counters["cells"] = dust.activeCount;
    backgroundStack.restore_all();
    dust.close();
}
BENCHMARK(BM_DustFrame);

void lightFrames(benchmark::State& state, int mode) {
    World w;
    LightPoint light;
    light.alloc(64);
    light.setup(static_cast<int>(state.range(0)), 32, mode);
    light.setPosition(1024, 128, 200);
    for (auto _ : state) {
        backgroundStack.restore_all();
        light.Quant();
    }
    backgroundStack.restore_all();
}

void BM_LightDisc(benchmark::State& state) { lightFrames(state, LIGHT_FLICKER); }
void BM_LightRing(benchmark::State& state) { lightFrames(state, LIGHT_FLICKER | LIGHT_RING); }
BENCHMARK(BM_LightDisc)->Arg(16)->Arg(64);
BENCHMARK(BM_LightRing)->Arg(16)->Arg(64);

}  // namespace
