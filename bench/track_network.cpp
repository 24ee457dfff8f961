// The track network's per-frame work over the first sample world's network: placing a point (the nearest section
// or node), one relaxation pass of a unit's way table, and the own link's step of a unit driving along a lane.
#include <benchmark/benchmark.h>

#include <vector>

#include "fixtures/sample_areas.h"
#include "fixtures/sample_tree.h"
#include "terrain/fixed_tables.h"
#include "terrain/vmap.h"
#include "units/action_unit.h"

namespace {

// Loads the network of the first sample world (over a landscape of its size and seed) once.
void loadSampleNetwork() {
    static const std::vector<uint8_t> bytes = [] {
        const std::vector<uint8_t> map = fixtures::generateLandscape({10, 11u, 72});
        return fixtures::trackFileBytes(fixtures::sampleTrackNetwork(fixtures::sampleUniverse(), 0, map));
    }();
    MapRows = 1024;
    init_fixed_tables();
    XReader in(bytes);
    (void)trackNetwork.read(in);
}

void BM_FindNear64Points(benchmark::State& state) {
    loadSampleNetwork();
    for (auto _ : state)
        for (int i = 0; i < 64; ++i) {
            TrackLinkType link;
            link.x = (i * 331) & 2047;
            link.y = (i * 97) & 1023;
            benchmark::DoNotOptimize(trackNetwork.find_near(link));
        }
}
BENCHMARK(BM_FindNear64Points);

void BM_RelaxationPass(benchmark::State& state) {
    loadSampleNetwork();
    TrackUnit unit;
    unit.Open();
    unit.fill_branch_weights();
    unit.targetLink.state = TRACK_IN_NODE;
    unit.targetLink.node = &trackNetwork.nodes[0];
    for (auto _ : state) {
        unit.seed_way();
        while (unit.relax_way()) {
        }
        benchmark::DoNotOptimize(unit.buildingWays[1]);
    }
}
BENCHMARK(BM_RelaxationPass);

void BM_TrackQuantAlongALane(benchmark::State& state) {
    loadSampleNetwork();
    TrackUnit unit;
    unit.Open();
    const TrackBranch& lane = trackNetwork.branches[0];
    int k = 0;
    for (auto _ : state) {
        const TrackSection& s = lane.sections[static_cast<size_t>(k)];
        unit.x = unit.trackLink.x = s.centre[0];
        unit.y = unit.trackLink.y = s.centre[1];
        if (k == 0) unit.place_on_track();
        unit.track_quant();
        unit.border_force();
        k = (k + 1) % lane.count();
    }
}
BENCHMARK(BM_TrackQuantAlongALane);

}  // namespace
