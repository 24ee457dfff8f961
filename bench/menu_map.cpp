// Benchmark of the menu map's full redraw: cast shadows and colours of the whole window of the sample map, then
// the copy of the window to the screen.
#include <benchmark/benchmark.h>

#include <string>

#include "fixtures/memory_frame.h"
#include "fixtures/sample_areas.h"
#include "fixtures/tempdir.h"
#include "menus/imap.h"
#include "menus/iscreen_game.h"

static void BM_MenuMapRedrawWindow(benchmark::State& state) {
    fixtures::TempDir dir;
    fixtures::SampleTree tree;
    tree.root = dir.path();
    fixtures::writeSampleMenusArea(tree);
    fixtures::ScopedChdir here(dir.path());
    iscreen_in_town = 0;
    iscreen_window_x = 0;
    imap_open();
    imap_load_window();
    fixtures::MemoryFrame frame(800, 600, 0);
    for (auto _ : state) {
        imap_redraw_lines(0, 0, 799, 600);
        imap_show_window(0, 0, 800, 600);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 800 * 600);
    imapMap->free();
}
BENCHMARK(BM_MenuMapRedrawWindow)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
