// Benchmark of a dolly's step on the open map among a few hundred map items, a tenth of them active baits far off.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/current_world.h"
#include "core/game_random.h"
#include "core/world_open.h"
#include "terrain/vmap.h"
#include "universe/ekt_actors.h"
#include "universe/world_table.h"
#include "world/items_dispatcher.h"

namespace {

// Times the dolly's Quant while a chain of map items hangs from the global itemsDispatcher. Setup
// links the items, sets the map and world globals and places the dolly, then each iteration runs
// one step. The dispatcher borrows local items, so its tail is cleared before they go.
void BM_DollyMapStep(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<StuffObject> items(static_cast<size_t>(count));
    BaseObject* tail = nullptr;
    for (int i = 0; i < count; ++i) {
        StuffObject& s = items[static_cast<size_t>(i)];
        // x wraps into 0 to 2047, so item 22 goes from 2134 to 86; y is 1000 to 2999, at least 900
        // from the dolly's start.
        s.x = (i * 97) & 2047;
        s.y = 1000 + (i * 31) % 2000;
        s.itemCode = i % 10 == 0 ? 26 : 14;
        s.baitSet = 1;
        s.older = tail;
        tail = &s;
    }
    const int savedRows = MapRows;
    MapRows = 4096;
    itemsDispatcher.tail = tail;
    ektWorld world;
    world.width = 2048;
    world.height = 4096;
    world.index = 1;
    CurrentWorld = 1;
    world_is_open = 1;
    gameRandomState = 83;
    ektDolly dolly;
    dolly.world = &world;
    dolly.x = 1024;
    dolly.y = 100;
    dolly.dx = 1;
    dolly.dy = 1;
    for (auto _ : state) {
        // Only the state is put back; the position carries over between steps.
        dolly.state = 0;
        dolly.Quant();
    }
    benchmark::DoNotOptimize(dolly.x);
    itemsDispatcher.tail = nullptr;
    MapRows = savedRows;
    CurrentWorld = 0;
    world_is_open = 0;
}
BENCHMARK(BM_DollyMapStep)->Arg(50)->Arg(500);

}  // namespace
