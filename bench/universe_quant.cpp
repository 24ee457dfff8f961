// Benchmark of the universe step on the sample universe with every rival made (a hundred tovrels), on the map and
// in a town (half rate).
#include <benchmark/benchmark.h>

#include "fixtures/tempdir.h"
#include "fixtures/universe_prm_writer.h"
#include "game/current_world.h"
#include "game/game_random.h"
#include "universe/ekt_quant.h"
#include "universe/ekt_setup.h"

namespace {

struct Universe {
    fixtures::TempDir dir;
    fixtures::ScopedChdir cwd{dir.path()};

    Universe() {
        fixtures::UniversePrmSet set = fixtures::sampleUniverse();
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

}  // namespace
