// Contact scans of a bound polygon over the terrain and the mean height under a placement square.
#include <benchmark/benchmark.h>

#include <vector>

#include "terrain/common_params.h"
#include "dynamics/contact_scan.h"
#include "terrain/terrain_sampling.h"
#include "fixtures/world_builder.h"

namespace {

// A 24 x 24 quadrilateral polygon of the window, over ground with hills and two-level cells.
struct Scene {
    fixtures::WorldBuilder world{8};
    std::vector<ModelVertex> vertices{{0, 0, 0, 100, 100, 0}, {0, 0, 0, 104, 124, 0},
                                      {0, 0, 0, 124, 120, 0}, {0, 0, 0, 120, 98, 0}};
    std::vector<ModelVertex*> refs;
    ModelPolygon polygon{};
    Scene() {
        for (int y = 0; y < world.rows(); ++y)
            for (int x = 0; x < 2048; x += 2) {
                if ((x / 2 + y) % 7 == 0)
                    world.twoLevel(x, y, 40, 180, 5);
                else
                    world.heights(y, x, {50 + (x + y) % 9, 52});
            }
        for (ModelVertex& v : vertices)
            refs.push_back(&v);
        polygon.num_vert = 4;
        polygon.vertices = refs.data();
        commonParameters.MIN_WALL_DELTA = 4;
    }
};

void BM_ScanContact(benchmark::State& state) {
    Scene scene;
    double gx, gy, gd, wx, wy, wd;
    for (auto _ : state) {
        int bits = scan_contact(scene.polygon, 874, 20, 48, gx, gy, gd, wx, wy, wd);
        benchmark::DoNotOptimize(bits);
        benchmark::DoNotOptimize(gd);
    }
}
BENCHMARK(BM_ScanContact);

void BM_TerrainMeanHeight(benchmark::State& state) {
    Scene scene;
    for (auto _ : state)
        benchmark::DoNotOptimize(terrain_mean_height(16, 1000, 100, 60, 13));
}
BENCHMARK(BM_TerrainMeanHeight);

}  // namespace
