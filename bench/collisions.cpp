// Object-to-object collisions: every pair of 40 box vehicles in a crowd (780 calls of MovingObject::collide a
// round, most of them out of reach, some overlapping with impulses); and the separating-axis test alone.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "dynamics/collisions.h"
#include "dynamics/moving_object.h"
#include "terrain/common_params.h"
#include "fixtures/box_vehicle.h"
#include "fixtures/view_setup.h"
#include "fixtures/world_builder.h"
#include "terrain/object.h"

namespace {

constexpr int kVehicles = 40;

struct Crowd {
    fixtures::WorldBuilder world{8};
    std::vector<std::unique_ptr<fixtures::BoxVehicle>> boxes;
    std::vector<std::unique_ptr<MovingObject>> vehicles;

    explicit Crowd(int spacing) {
        fixtures::flatView(1024, 128, 800, 600);
        fixtures::boxPhysics();
        commonParameters.k_destroy_level = 0.01;
        commonParameters.strong_double_collision_threshould = 1e9;
        for (int i = 0; i < kVehicles; ++i) {
            boxes.push_back(std::make_unique<fixtures::BoxVehicle>(10));
            vehicles.push_back(std::make_unique<MovingObject>());
            MovingObject& o = *vehicles.back();
            boxes.back()->attach(o);
            o.scale_box = 1;
            o.place(1, 900 + (i % 8) * spacing, 100 + (i / 8) * spacing, 60, 0, (i * 300) & 4095, 0);
        }
    }
    void round() {
        for (int i = 0; i < kVehicles; ++i) {
            MovingObject& a = *vehicles[i];
            a.V = Real3(0, 2, 0);
            for (int j = i + 1; j < kVehicles; ++j)
                a.collide(*vehicles[j]);
            a.collision_timer = 0;
        }
    }
};

void BM_CollideCrowd(benchmark::State& state) {
    Crowd crowd(static_cast<int>(state.range(0)));
    // The pairs within reach (the sum of the radii): without one the round only measures the reach test.
    int inReach = 0;
    for (int i = 0; i < kVehicles; ++i)
        for (int j = i + 1; j < kVehicles; ++j) {
            const MovingObject &a = *crowd.vehicles[i], &b = *crowd.vehicles[j];
            const int64_t dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z, r = int64_t{a.radius} + b.radius;
            inReach += dx * dx + dy * dy + dz * dz < r * r;
        }
    state.counters["pairs_in_reach"] = inReach;
    if (inReach == 0) {
        state.SkipWithError("no pair of the crowd is within reach");
        return;
    }
    for (auto _ : state) {
        crowd.round();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVehicles * (kVehicles - 1) / 2);
}
// Spacing 18: neighbours overlap (solid pairs with impulses); 30: within reach, boxes mostly apart.
BENCHMARK(BM_CollideCrowd)->Arg(18)->Arg(30)->Unit(benchmark::kMicrosecond);

void BM_BoxesSeparated(benchmark::State& state) {
    const double t = 0.7;
    const Matrix33 R(std::cos(t), -std::sin(t), 0, std::sin(t), std::cos(t), 0, 0, 0, 1);
    const Real3 a(10, 12, 6), b(8, 14, 5);
    double x = 0;
    int sum = 0;
    for (auto _ : state) {
        x = x > 30 ? 0 : x + 0.37;
        sum += boxes_separated(R, Real3(x, 0.5 * x, 1), a, b);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_BoxesSeparated);

}  // namespace
