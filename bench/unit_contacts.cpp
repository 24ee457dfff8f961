// The vehicles' collision test of one frame: 50 units in view, close enough in pairs to touch, against each
// other and 64 y-sorted danger zones (every unit tests the units before it once).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/current_world.h"
#include "network/net_connect.h"
#include "terrain/vmap.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit.h"
#include "world/vlc_tables.h"

namespace {

constexpr int kUnits = 50;
constexpr int kZones = 64;

void BM_TestCollisions50(benchmark::State& state) {
    MapRows = 2048;
    CurrentWorld = 5;
    net_game_on = 0;
    actionDispatcher.count = 0;
    actionDispatcher.tail = nullptr;
    actionDispatcher.unitPool.init(kUnits);
    std::vector<std::unique_ptr<TovrelUnit>> units;
    for (int i = 0; i < kUnits; ++i) {
        auto u = std::make_unique<TovrelUnit>();
        u->Init(&actionDispatcher.unitPool);
        u->Status = 0;
        u->ID = ID_TOVREL;
        u->x = 100 + (i / 2) * 60 + (i & 1) * 10;  // pairs 10 apart, pairs 60 apart
        u->y = 1000 + (i % 5) * 30;
        u->z = 100;
        u->BaseObject::radius = 20;
        u->inView = 1;
        u->analysis_off = 1;
        actionDispatcher.connect(u.get());
        units.push_back(std::move(u));
    }
    std::vector<DangerDataType> zones(kZones);
    std::vector<DangerDataType*> sorted;
    for (int i = 0; i < kZones; ++i) {
        zones[i].x = (i * 97) & 2047;
        zones[i].y = 900 + i * 5;
        zones[i].z = 200;
        zones[i].radius = 40;
        zones[i].active = 1;
        zones[i].kind = 4;
        sorted.push_back(&zones[i]);
    }
    VlcSorted.dangers = sorted.data();
    DangerTable.count = kZones;
    for (auto _ : state) {
        for (auto& c : actionDispatcher.touchCounts[actionDispatcher.touchSide]) c = 0;
        for (auto& u : units) u->TestCollisions();
        benchmark::DoNotOptimize(actionDispatcher.touchCounts[actionDispatcher.touchSide][TOUCH_CONTACT]);
    }
    // A frame without a single touch of two units measures no contact.
    const int32_t touches = actionDispatcher.touchCounts[actionDispatcher.touchSide][TOUCH_CONTACT];
    state.counters["touches"] = touches;
    if (touches == 0) state.SkipWithError("no two units touched");
    VlcSorted.dangers = nullptr;
    DangerTable.count = 0;
    for (auto& u : units) actionDispatcher.disconnect(u.get());
    actionDispatcher.unitPool.free();
}
BENCHMARK(BM_TestCollisions50);

}  // namespace
