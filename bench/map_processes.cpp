// Map processes per frame: one quant of the dispatcher with 32 craters queued, every process pool busy and full
// dust queues, on a rolling landscape of the generated worlds' size; and the brushes on their own (the redraw of
// 32 crater squares gives the redraw's share of the quant). The quant's benchmark also reports a checksum of the
// map and the random state after a dozen quants from the same start, so that a faster build can be shown to edit
// the same voxels.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "core/current_world.h"
#include "core/game_random.h"
#include "fixtures/world_builder.h"
#include "game/flow/game_start.h"
#include "terrain/background_stack.h"
#include "terrain/terrain_edit.h"
#include "terrain/vmap.h"
#include "terrain/world_palette.h"
#include "world/local_map_process.h"
#include "world/terrain_brush.h"

namespace {

constexpr int CRATERS = 32;
// The sample tree's sizes: 256 map points, 512 traces, pools of 16 lava spots, 32 lights, 4 landslides, 8 land
// holes and 8 acid spots; two dust types of 256 points.
constexpr int POOLS[MAP_PROCESS_KINDS] = {16, 32, 4, 8, 8};
constexpr int DUST_VOLUME = 256;

struct Scene {
    fixtures::WorldBuilder world{10};
    std::vector<uint8_t> shade = std::vector<uint8_t>(65536, 7);

    Scene() {
        gameStartTables();
        world.rollingHills();
        CurrentWorld = 0;
        gameRandomState = 83;
        // Colour ranges of 32 entries per terrain type, so that the redrawn colours differ by height and light.
        for (int t = 0; t < 8; ++t) {
            BeginColors[t] = static_cast<uint8_t>(32 * t);
            EndColors[t] = static_cast<uint8_t>(32 * t + 31);
        }
        prepareTerrainShading();
        FirstShadeTable = SecondShadeTable = shade.data();
        backgroundStack.init(400);
        MapGameKeys sizes;
        sizes.mapPoints = 256;
        sizes.traces = 512;
        for (int k = 0; k < MAP_PROCESS_KINDS; ++k) sizes.pools[k] = POOLS[k];
        localMapProcess.build(sizes);
        MapLevelKeys level;
        level.dustTypes = 2;
        level.dustVolume[0] = level.dustVolume[1] = DUST_VOLUME;
        localMapProcess.open_world(level);
    }
    ~Scene() {
        backgroundStack.restore_all();
        localMapProcess.free();
        backgroundStack.free();
        FirstShadeTable = SecondShadeTable = nullptr;
    }

    // Crater points spread over a screen-sized area, full dust queues, and every empty pool taken again.
    void load() {
        for (int i = 0; i < CRATERS; ++i)
            localMapProcess.add_map_point(600 + (i % 8) * 40, 300 + (i / 8) * 40, 80, 8 + (i & 1), 0);
        for (int t = 0; t < 2; ++t)
            for (int i = 0; i < DUST_VOLUME; ++i) localMapProcess.add_dust(500 + i, 280 + t * 8 + (i & 7), 1, t);
        int n = 0;
        while (localMapProcess.pools[MAP_LAVA_SPOT].top)
            localMapProcess.create_lava_spot(520 + 30 * n++, 500, 80, 5, 5, 20, 10, 0, 0, 8, 16, 'S', 0, 4, 1, 'S');
        while (localMapProcess.pools[MAP_LIGHT_POINT].top)
            localMapProcess.create_light_point(520 + 12 * n++, 420, 120, 40, 32, 2);
        while (localMapProcess.pools[MAP_LAND_SLIDE].top) {
            const int x = 900 + 40 * (n++ & 3), xs[] = {x, x + 30, x + 30, x}, ys[] = {600, 600, 630, 630};
            localMapProcess.create_land_slide(xs, ys);
        }
        while (localMapProcess.pools[MAP_LAND_HOLE].top)
            localMapProcess.create_land_hole(520 + 40 * (n++ & 7), 700, 60, 12, 4);
        while (localMapProcess.pools[MAP_ACID_SPOT].top)
            localMapProcess.create_acid_spot(520 + 40 * (n++ & 7), 760, 80, 10, 20, -2, -6, 10);
    }
};

// Heights, attributes and colours of every row, and the random state, after `quants` loads and quants.
uint32_t checksumAfter(int quants) {
    Scene scene;
    for (int q = 0; q < quants; ++q) {
        backgroundStack.restore_all();
        scene.load();
        localMapProcess.quant();
    }
    uint32_t sum = 2166136261u;
    auto add = [&sum](uint8_t b) { sum = (sum ^ b) * 16777619u; };
    for (int y = 0; y < MapRows; ++y) {
        for (int i = 0; i < 2 * MAP_WIDTH; ++i) add(vMap->rowData[y][i]);
        for (int i = 0; i < MAP_WIDTH; ++i) add(vMap->rowColor[y][i]);
    }
    for (int i = 0; i < 4; ++i) add(static_cast<uint8_t>(gameRandomState >> (8 * i)));
    return sum;
}

void BM_MapProcessQuant(benchmark::State& state) {
    char label[32];
    std::snprintf(label, sizeof label, "map %08x", checksumAfter(12));
    state.SetLabel(label);
    Scene scene;
    for (auto _ : state) {
        state.PauseTiming();
        backgroundStack.restore_all();
        scene.load();
        state.ResumeTiming();
        localMapProcess.quant();
    }
}
BENCHMARK(BM_MapProcessQuant)->Unit(benchmark::kMicrosecond);

void BM_RedrawOf32Craters(benchmark::State& state) {
    Scene scene;
    for (auto _ : state)
        for (int i = 0; i < CRATERS; ++i) terrainRedrawCircle(600 + (i % 8) * 40, 300 + (i / 8) * 40, 35);
}
BENCHMARK(BM_RedrawOf32Craters)->Unit(benchmark::kMicrosecond);

void BM_SpotRadius20(benchmark::State& state) {
    Scene scene;
    setTerrainTypeMaskAll();
    int sign = 1;
    for (auto _ : state) {
        terrainSpot(800, 400, 20, BRUSH_KEEP_TYPE, sign * 256, 4);
        sign = -sign;
    }
}
BENCHMARK(BM_SpotRadius20)->Unit(benchmark::kMicrosecond);

// The ring edits alone, without their redraw: a crater's spot and a cluster's smoothing.
void BM_SpotRingsRadius20(benchmark::State& state) {
    Scene scene;
    setTerrainTypeMask(1, 1, 1, 1, 0, 0, 1, 1);
    int sign = 1;
    for (auto _ : state) {
        terrainSpotRaw(800, 400, 20, BRUSH_KEEP_TYPE, sign * 256, 4);
        sign = -sign;
    }
}
BENCHMARK(BM_SpotRingsRadius20)->Unit(benchmark::kMicrosecond);

void BM_SmoothRingsRadius35(benchmark::State& state) {
    Scene scene;
    setTerrainTypeMask(1, 1, 1, 1, 0, 0, 1, 1);
    for (auto _ : state) terrainSmoothRaw(800, 400, 35);
}
BENCHMARK(BM_SmoothRingsRadius35)->Unit(benchmark::kMicrosecond);

void BM_CraterCluster(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) terrainCraterCluster(800, 400, 35, 20, 0, -63, BRUSH_KEEP_TYPE, 4, 4);
}
BENCHMARK(BM_CraterCluster)->Unit(benchmark::kMicrosecond);

void BM_BumpAddRemove(benchmark::State& state) {
    Scene scene;
    setTerrainTypeMaskAll();
    for (auto _ : state) {
        terrainBumpAdd(800, 400, 20, BRUSH_KEEP_TYPE, 20, 0);
        terrainBumpRemove(800, 400, 20, 20, 0);
    }
}
BENCHMARK(BM_BumpAddRemove)->Unit(benchmark::kMicrosecond);

}  // namespace
