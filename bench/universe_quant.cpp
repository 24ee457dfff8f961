// Benchmark of the universe step on the test universe with every rival made (a hundred tovrels), on the map and
// in a town (half rate), and with a hundred of them travelling off screen.
#include <benchmark/benchmark.h>

#include "fixtures/tempdir.h"
#include "fixtures/universe_prm_writer.h"
#include "core/current_world.h"
#include "core/game_random.h"
#include "universe/ekt_quant.h"
#include "universe/ekt_setup.h"

namespace {

struct Universe {
    fixtures::TempDir dir;
    fixtures::ScopedChdir cwd{dir.path()};

    Universe() {
        fixtures::UniversePrmSet set = fixtures::testUniverse();
        set.tovrels = {{"500"}};
        fixtures::writeUniverse(dir.path(), set);
        gameRandomState = 83;
        CurrentWorld = 0;
        uniTovrPrepare();
    }
    ~Universe() { ektFreeUniverse(); }
};

void BM_UniverseQuant(benchmark::State& state) {
    Universe u;
    Gamer->status = state.range(0) ? 18 : 11;
    for (auto _ : state)
        ektQuant();
    benchmark::DoNotOptimize(ektClock.tick);
}
BENCHMARK(BM_UniverseQuant)->Arg(0)->Arg(1);

// A hundred rivals travelling off screen toward a spot of a closed world: the emulated travel runs twice per step.
void BM_UniverseQuantTravelling(benchmark::State& state) {
    Universe u;
    Gamer->status = 11;
    ektSpot* target = ektFindByName(SpotList, "Kelp Hollow");
    int n = 0;
    for (ektElement* e = ElementList; e && n < 100; e = e->next) {
        if (e->type != 2 || e == Gamer)
            continue;
        auto* t = static_cast<ektTovrel*>(e);
        t->world = target->world;
        t->kind = EKT_TRADER;
        t->status = 11;
        t->speed = 1;
        t->x = target->x + 500;
        t->y = target->y + 1000000;  // far enough to travel through the whole run
        t->orders[0] = ektOrder{1, 2, EKT_TARGET_SPOT, target};
        ++n;
    }
    for (auto _ : state)
        ektQuant();
    state.counters["travellers"] = n;
    benchmark::DoNotOptimize(ektClock.tick);
}
BENCHMARK(BM_UniverseQuantTravelling);

}  // namespace
