// Benchmark of one step of a town scene: Podish's animation layer on its square with the gate open, the flag waving
// and the door opening now and then (the objects write the menu map and reshade it), then the copy of the changed
// rectangles to the screen.
#include <benchmark/benchmark.h>

#include <string>

#include "fixtures/memory_frame.h"
#include "fixtures/sample_actint.h"
#include "fixtures/sample_areas.h"
#include "fixtures/sample_towns.h"
#include "fixtures/sample_tree.h"
#include "fixtures/tempdir.h"
#include "interface/aci_ml.h"
#include "interface/aci_script.h"
#include "interface/interface_state.h"
#include "menus/imap.h"
#include "menus/iscreen_game.h"
#include "menus/menus_state.h"

static void BM_TownSceneQuant(benchmark::State& state) {
    fixtures::TempDir dir;
    fixtures::SampleTree tree{dir.path(), fixtures::sampleUniverse(), {}};
    fixtures::writeSampleTownsArea(tree);
    fixtures::writeSampleInterfaceArea(tree);
    fixtures::writeSampleInterfaceScriptArea(tree);
    fixtures::ScopedChdir here(dir.path());
    interfaceStateReset();
    if (!aciLoadScript(aciScriptName) || !iMLDispatcher) {
        state.SkipWithError("the sample interface script did not load");
        return;
    }
    iscreen_in_town = 1;
    iscreen_window_x = 0;
    iscreen_town_map_path = fixtures::sampleTownDir(0) + "/escave.ini";
    imap_open();
    imap_load_window();
    fixtures::MemoryFrame frame(800, 600, 0);
    if (!iMLDispatcher->select_set(0)) {
        state.SkipWithError("Podish has no scene");
        return;
    }
    iML_LoadSet();
    iMLDispatcher->start();
    iMLDispatcher->redraw();
    // The start-up phase and a while after it: the gate is open and the flag waves.
    for (int q = 0; q < fixtures::sampleSceneStartupTime + 20; ++q) {
        iMLDispatcher->quant();
        iMLDispatcher->flush();
    }
    int64_t rects = 0;
    for (auto _ : state) {
        iMLDispatcher->quant();
        rects += iMLDispatcher->pending_flushes();
        iMLDispatcher->flush();
        benchmark::ClobberMemory();
    }
    // The changed rectangles copied per step (the flag's every step, the door's while it moves).
    state.counters["rects"] = benchmark::Counter(static_cast<double>(rects), benchmark::Counter::kAvgIterations);
    iMLDispatcher->free_set();
    imapMap->free();
    aciFreeScript();
    iscreen_in_town = 0;
    iscreen_town_map_path.clear();
    interfaceStateReset();
}
BENCHMARK(BM_TownSceneQuant)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
