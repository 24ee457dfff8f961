// Benchmark of unpacking one .vmc map row (the row loads of a moving view).
#include <benchmark/benchmark.h>

#include <vector>

#include "fixtures/vmc_writer.h"
#include "fixtures/world_writer.h"
#include "terrain/vmc_codec.h"

// Encodes 64 generated rows of 4096 bytes, parses the height and attribute trees from their byte
// form, then times decoding one packed row per iteration. Encoding and tree parsing happen once,
// before the timed loop.
static void BM_VmcDecodeRow(benchmark::State& state) {
    std::vector<uint8_t> rows(64 * 4096);
    for (int y = 0; y < 64; ++y)
        fixtures::makeRow(y, 3, rows.data() + 4096 * y);
    fixtures::VmcImage image = fixtures::vmcEncode(rows.data(), 64);
    VmcTree heights, attributes;
    vmcParseTree(fixtures::vmcTreeBytes(image.heightTree).data(), heights);
    vmcParseTree(fixtures::vmcTreeBytes(image.attrTree).data(), attributes);
    uint8_t row[4096];
    int y = 0;
    for (auto _ : state) {
        const auto& p = image.packed[y];
        benchmark::DoNotOptimize(vmcDecodeRowChecked(heights, attributes, p.data(), p.size(), row));
        benchmark::ClobberMemory();
        // Cycles through the rows, 63 wrapping to 0; the mask works because 64 is a power of two.
        y = (y + 1) & 63;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VmcDecodeRow);
