// Benchmark of MobileLocation::quant_all: a world's animated pieces stepping once per game frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "fixtures/vot_writer.h"
#include "fixtures/world_builder.h"
#include "world/mobile_location.h"

namespace {

// `count` pieces of three 32 x 32 frames (gradual over 8 steps, gradual over 1 step with attributes,
// and lowering over 8 steps), spread over the map.
void makePieces(int count) {
    MLTable = new MobileLocation*[count];
    MLTableSize = count;
    for (int i = 0; i < count; ++i) {
        const int x = (i * 97) & 2047, y = (i * 37) & 511;
        fixtures::VotPiece p = fixtures::gradualPiece("p", x, y, 32, 32, 24, 8, false, 3);
        fixtures::VotFrame whole = fixtures::gradualPiece("p", x, y, 32, 32, 5, 1).frames[0];
        whole.terrainType = 8;
        whole.attrs.assign(32 * 32, 2 << 3);
        whole.packHeights = whole.packAttrs = true;
        p.frames.push_back(whole);
        p.frames.push_back(fixtures::gradualPiece("p", x, y, 32, 32, 29, 8, true).frames[0]);
        std::vector<uint8_t> bytes = fixtures::votBytes(p);
        XReader in(bytes);
        MLTable[i] = new MobileLocation;
        (void)MLTable[i]->read(in);
        MLTable[i]->step(1, 0, 0);  // wakes
        MLTable[i]->set_target(-1);
    }
}

void BM_MobileLocationQuantAll(benchmark::State& state) {
    fixtures::WorldBuilder world(9);
    world.fill(100, 1 << 3);
    makePieces(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(MobileLocation::quant_all());
    state.SetItemsProcessed(state.iterations() * state.range(0));
    MobileLocation::free_all();
}
BENCHMARK(BM_MobileLocationQuantAll)->Arg(8)->Arg(32);

}  // namespace
