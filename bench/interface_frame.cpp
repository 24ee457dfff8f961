// Benchmark of the interface's part of a driving frame over the sample tree's interface: the early quant, the late
// quant and the flush of the driving panel, with the cash changing every frame, the closed menus showing the radar
// and the luck readout, the clock panel and the race line.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "core/current_world.h"
#include "fixtures/memory_frame.h"
#include "fixtures/sample_areas.h"
#include "fixtures/sample_tree.h"
#include "fixtures/tempdir.h"
#include "interface/aci_trade.h"
#include "interface/aci_dispatcher.h"
#include "media/aci_font.h"
#include "interface/aci_events.h"
#include "interface/aci_indicator.h"
#include "interface/aci_panel_displays.h"
#include "interface/aci_script.h"
#include "interface/fnc_menu.h"
#include "interface/interface_state.h"
#include "lib/zurur/xreader.h"
#include "universe/world_table.h"

namespace {

void BM_InterfaceFrame(benchmark::State& state) {
    interfaceStateReset();
    fixtures::TempDir dir;
    fixtures::ScopedChdir cwd{dir.path()};
    fixtures::SampleTree tree{dir.path(), fixtures::sampleUniverse(), {}};
    fixtures::writeSampleInterfaceArea(tree);
    fixtures::writeSampleInterfaceScriptArea(tree);
    // The universe's worlds by name, so that the world map finds the current world's map picture.
    std::vector<ektWorld> worlds(10);
    ektWorld* kept[10];
    for (size_t i = 0; i < 10; ++i) {
        kept[i] = WorldTable[i];
        WorldTable[i] = nullptr;
        if (i < tree.universe.worlds.size()) {
            worlds[i].name = tree.universe.worlds[i][0];
            worlds[i].index = static_cast<int>(i);
            WorldTable[i] = &worlds[i];
        }
    }
    CurrentWorld = 0;
    fixtures::MemoryFrame frame{800, 600, 0};
    xtAbortOnFailure(aciLoadIndicatorPictures());
    xtAbortOnFailure(aciLoadScript(aciScriptName));
    actIntDispatcher& d = *aciCurrentDispatcher;
    d.worldMap->link_to_universe();
    aciLoadFontsS();
    aciInitFontsC();
    xtAbortOnFailure(d.init_prompts());
    xtAbortOnFailure(d.init_objects());
    aciCash = 500;
    fncMenuView = aciMenuBody;
    aciGame.clockText = aciClockText;
    aciSetRaceLine("PPS", "3|12");
    for (auto _ : state) {
        ++aciCash;  // the cash counter changes every frame
        aciIndicators.energy = (aciIndicators.energy + 1) % 64;
        aciQuant();
        d.quant();
        d.flush_all();
        benchmark::DoNotOptimize(frame.at(700, 40));
    }
    d.free_objects();
    aciFreeScript();
    aciFreeIndicatorPictures();
    for (aciFont*& f : aciFntTableS) {
        delete f;
        f = nullptr;
    }
    aciFreeFontsC();
    for (size_t i = 0; i < 10; ++i)
        WorldTable[i] = kept[i];
    interfaceStateReset();
}
BENCHMARK(BM_InterfaceFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
