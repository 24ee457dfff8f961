// Benchmarks of the terrain renderers on an 800x600 frame of a 2048x2048 world, of terrainRegenerate over
// 256x256 voxels, and of a plain memset of the frame as the floor.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "fixtures/world_builder.h"
#include "game/flow/game_start.h"
#include "core/sin_tables.h"
#include "terrain/render_perspective.h"
#include "terrain/terrain_edit.h"
#include "terrain/terrain_render.h"
#include "terrain/vmap.h"

namespace {

constexpr int FRAME_W = 800, FRAME_H = 600;

// The synthetic world, built once: rolling hills of all terrain types with water and two-level cells.
fixtures::WorldBuilder& world() {
    static std::unique_ptr<fixtures::WorldBuilder> w;
    if (!w) {
        gameStartTables();
        for (int t = 0; t < 8; t++) {
            BeginColors[t] = static_cast<uint8_t>(32 * t);
            EndColors[t] = static_cast<uint8_t>(32 * t + 31);
        }
        w = std::make_unique<fixtures::WorldBuilder>(11, 8);
        for (int y = 0; y < 2048; y++)
            for (int x = 0; x < 2048; x++) {
                int h = 64 + ((x * 37 + y * 11) & 127) / 4 + ((x >> 3) ^ (y >> 3)) % 64;
                w->voxel(x, y, h, h < 80 ? 0 : (1 + ((x >> 7) + (y >> 7)) % 7) << 3);
            }
        for (int y = 0; y < 2048; y += 3)
            for (int x = (y * 10) & 2046; x < 2048; x += 128) w->twoLevel(x, y, 70, 180, 6, 2, 5);
        w->waterLevel(80);
        prepareTerrainShading();
        terrainRegenerate(0, 0, 2047, 0, 0);
    }
    return *w;
}

struct FrameBuffer {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(FRAME_W * FRAME_H);
    TerrainTarget target() { return TerrainTarget{pixels.data(), FRAME_W, FRAME_W, FRAME_H}; }
};

void BM_Memset480000(benchmark::State& state) {
    FrameBuffer f;
    int v = 0;
    for (auto _ : state) {
        std::memset(f.pixels.data(), v++ & 255, f.pixels.size());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Memset480000);

// zoom: visible width in map units (800 = scale 1).
void BM_DrawFlat(benchmark::State& state) {
    world();
    FrameBuffer f;
    const int zoom = static_cast<int>(state.range(0));
    int camera = 0;
    for (auto _ : state) {
        vMap->drawFlat(zoom, 1000 + (camera & 63), 1000 + (camera & 31), 400, 300, 400, 300, f.target());
        camera++;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawFlat)->Arg(800)->Arg(1000)->Arg(1600);

// args: zoom, angle.
void BM_DrawTurned(benchmark::State& state) {
    world();
    FrameBuffer f;
    const int zoom = static_cast<int>(state.range(0)), angle = static_cast<int>(state.range(1));
    for (auto _ : state) {
        vMap->drawTurned(zoom, angle, 1000, 1000, 400, 300, 400, 300, f.target());
        benchmark::ClobberMemory();
    }
}
// Each angle at zoom 800 (scale 1) and at other zooms, to compare like with like.
BENCHMARK(BM_DrawTurned)
    ->Args({800, 300})
    ->Args({1000, 300})
    ->Args({600, 300})
    ->Args({800, 1500})
    ->Args({1000, 1500})
    ->Args({800, 2900})
    ->Args({800, 3396})  // the game frame benchmark's turned view (turn 700)
    ->Args({1000, 2900})
    ->Args({600, 2900});

// args: turn, slope, focusCurrent (turns below 45 degrees from the y axis draw row by row).
void BM_DrawPerspective(benchmark::State& state) {
    world();
    FrameBuffer f;
    const int turn = static_cast<int>(state.range(0)), slope = static_cast<int>(state.range(1));
    const int focusCurrent = static_cast<int>(state.range(2));
    for (auto _ : state) {
        drawPerspective(turn, slope, focusCurrent, 512, 1000, 1000, 400, 300, 400, 300, f.target());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawPerspective)
    ->Args({200, -300, 512})
    ->Args({1024, -300, 512})
    ->Args({700, -500, 512})
    ->Args({200, -300, 1024})
    ->Args({2600, -400, 800});

void BM_TerrainRegenerate256(benchmark::State& state) {
    world();
    for (auto _ : state) {
        terrainRegenerate(900, 900, 1155, 1156, 0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TerrainRegenerate256);

// The same area of a landscape as the game has it: smooth sine hills over water with a scatter of two-level
// cells (the synthetic world above jumps up to 31 between neighbours and shadows nearly everything).
void BM_TerrainRegenerate256Rolling(benchmark::State& state) {
    world();
    {
        fixtures::WorldBuilder hills(10, 6);  // the current map until the end of this block
        hills.rollingHills();
        prepareTerrainShading();
        terrainRegenerate(0, 0, 2047, 0, 0);
        for (auto _ : state) {
            terrainRegenerate(900, 500, 1155, 756, 0);
            benchmark::ClobberMemory();
        }
    }
    prepareTerrainShading();  // the synthetic world's tables again
}
BENCHMARK(BM_TerrainRegenerate256Rolling);

}  // namespace
