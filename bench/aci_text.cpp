// Benchmark of the interface's text drawing, which runs every frame a text is shown: a panel of sfont lines into
// a buffer, a cfont message into the frame and the metrics, with the sample tree's fonts.
#include <benchmark/benchmark.h>

#include <vector>

#include "fixtures/memory_frame.h"
#include "fixtures/sample_areas.h"
#include "fixtures/tempdir.h"
#include "media/aci_font.h"
#include "media/aci_text.h"

namespace {

const char* const kLine = "Trade 1250$ beebs: 12 items, 3 cars, cargo 75/100";

struct Fonts {
    fixtures::TempDir dir;
    Fonts() {
        fixtures::ScopedChdir cwd(dir.path());
        fixtures::SampleTree tree{dir.path(), {}, {}};
        fixtures::writeSampleInterfaceArea(tree);
        aciLoadFontsS();
        aciInitFontsC();
    }
};

Fonts& fonts() {
    static Fonts f;
    return f;
}

void BM_SfontPanelIntoBuffer(benchmark::State& state) {
    fonts();
    std::vector<uint8_t> panel(400 * 200, 0);
    const aciBuffer buf{panel.data(), 400, 200};
    for (auto _ : state) {
        for (int line = 0; line < 16; ++line)
            aciOutTextBufS(4, 4 + line * 12, line % 8, 0x0B0A0201, kLine, buf, 1);
        benchmark::DoNotOptimize(panel.data());
    }
}
BENCHMARK(BM_SfontPanelIntoBuffer);

void BM_CfontMessageIntoFrame(benchmark::State& state) {
    fonts();
    fixtures::MemoryFrame frame(800, 600, 0);
    for (auto _ : state) {
        aciOutTextBuf(10, 400, 0x10080, "A message of the panel\nover two lines of text", 2, 1, 2);
        benchmark::DoNotOptimize(frame.data().data());
    }
}
BENCHMARK(BM_CfontMessageIntoFrame);

void BM_Metrics(benchmark::State& state) {
    fonts();
    int sum = 0;
    for (auto _ : state) {
        sum += aciTextWidthS(kLine, 0, 1) + aciTextWidth(kLine, 0, 1) + aciTextHeight(kLine, 0, 1);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_Metrics);

}  // namespace
