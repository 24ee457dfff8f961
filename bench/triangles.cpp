// Benchmark of the triangle rasteriser: 10,000 small triangles into the object buffer.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "game/flow/game_start.h"
#include "terrain/rasterizer.h"

namespace {

// Builds one fixed set of triangles and times drawing all of them into the shared object buffer.
// The view tables, buffer shift and offsets are set before the first draw, and the scene is built
// once outside the timed loop. Triangles point into the scene's own vertex and normal vectors, so
// a copied scene would still point into the original.
struct Scene {
    std::vector<ModelVertex> vertices;
    std::vector<ModelNormal> normals;
    std::vector<ModelTriangle> triangles;
};

// 10,000 triangles of about 8 cells a side, clockwise on the screen, spread over a 256-cell square.
Scene makeScene() {
    Scene s;
    const int count = 10000;
    // Sized in full before the loop, because the triangles keep addresses of these elements and a
    // later reallocation would leave them dangling.
    s.vertices.resize(3 * count);
    s.normals.resize(3 * count);
    s.triangles.resize(count);
    uint32_t seed = 12345;
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<uint32_t>(n));
    };
    for (int i = 0; i < count; ++i) {
        // The ranges keep every value within a byte: x + 8 and y + 8 reach at most 247, and h + 19
        // at most 238.
        int x = next(240), y = next(240), h = 20 + next(200);
        const int cols[3] = {x, x + 8, x + next(4)};
        const int rows[3] = {y, y + 3 + next(5), y + 8};
        for (int k = 0; k < 3; ++k) {
            s.vertices[3 * i + k] = ModelVertex{0, 0, 0, static_cast<uint8_t>(rows[k]), static_cast<uint8_t>(cols[k]),
                                                static_cast<uint8_t>(h + next(20))};
            s.normals[3 * i + k] = ModelNormal{0, 0, 127, static_cast<uint8_t>(next(124)), 0};
            s.triangles[i].vertices[k] = &s.vertices[3 * i + k];
            s.triangles[i].normals[k] = &s.normals[3 * i + k];
        }
        s.triangles[i].color_id = static_cast<uint8_t>(2 + next(20));
    }
    return s;
}

void BM_DrawTenThousandSmallTriangles(benchmark::State& state) {
    gameViewTables();
    objectBufferShift = 8;
    objectOffsetX = objectOffsetY = 0;
    Scene scene = makeScene();
    for (auto _ : state) {
        // Clearing is left out of the timing, and each pass starts from a zeroed buffer.
        state.PauseTiming();
        std::memset(objectBuffer, 0, OBJECT_BUFFER_SIZE);
        state.ResumeTiming();
        for (const ModelTriangle& t : scene.triangles)
            draw_triangle(t);
        benchmark::DoNotOptimize(objectBuffer[0]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(scene.triangles.size()));
}
BENCHMARK(BM_DrawTenThousandSmallTriangles)->Unit(benchmark::kMicrosecond);

}  // namespace
