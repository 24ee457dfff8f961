// Benchmarks of the per-frame map geometry of shots and units: segment marches and the list quant.
#include <benchmark/benchmark.h>

#include "fixtures/world_builder.h"
#include "terrain/map_geometry.h"
#include "core/object_lists.h"

namespace {

// A 2048-row world of gentle ramps (no two-level cells) so that most segments fly free.
void rampWorld(fixtures::WorldBuilder& w) {
    w.fill(20, 1 << 3);
    for (int y = 0; y < w.rows(); y += 16)
        for (int x = 0; x < 2048; x += 64) w.heights(y, x, {60, 80, 100, 80, 60});
}

void BM_TraceSegment64(benchmark::State& state) {
    fixtures::WorldBuilder w(11);
    rampWorld(w);
    int i = 0;
    for (auto _ : state) {
        Int3 a((i * 37) & 2047, (i * 53) & 2047, 120);
        Int3 b(a.x + 48, a.y + 40, 105);
        benchmark::DoNotOptimize(trace_segment(a, b));
        i++;
    }
}
BENCHMARK(BM_TraceSegment64);

void BM_SegmentClosestPoint(benchmark::State& state) {
    fixtures::WorldBuilder w(11);
    int i = 0;
    int32_t len2;
    for (auto _ : state) {
        Int3 a(i & 2047, (i * 3) & 2047, 50), b(a.x + 30, a.y + 20, 60), p(a.x + 15, a.y + 9, 55);
        benchmark::DoNotOptimize(segment_closest_point(a, b, p, 4, len2));
        i++;
    }
}
BENCHMARK(BM_SegmentClosestPoint);

class Stepper : public BaseObject {
public:
    int steps = 0;
    void Quant() override { steps++; }
};

// One world-quant pass of a list of 1000 objects (no removal).
void BM_ListQuant1000(benchmark::State& state) {
    static Stepper objects[1000];
    UnitListType list;
    for (Stepper& s : objects) list.Connect(&s);
    for (auto _ : state) list.Quant();
    benchmark::DoNotOptimize(objects[0].steps);
}
BENCHMARK(BM_ListQuant1000);

}  // namespace
