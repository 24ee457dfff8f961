// Benchmark of one step of the animated menu-map objects: eight objects playing on a town-sized menu map (gates
// and doors of absolute frames, a flag and water of gradual frames), with the re-shading of what they changed.
#include <benchmark/benchmark.h>

#include <string>

#include "fixtures/memory_frame.h"
#include "fixtures/menu_map_writer.h"
#include "fixtures/ml3_writer.h"
#include "fixtures/tempdir.h"
#include "interface/aci_ml.h"
#include "menus/imap.h"
#include "menus/iml_object.h"
#include "menus/menus_state.h"

namespace {

// Builds animated objects as ML3 files, plays them on a loaded menu map and times their common
// step. The map and its window are set up first, then each object is loaded into its own slot and
// started, and the shared allocation follows once all are in. Each iteration steps the objects and
// flushes the layer that iMLDispatcher points to.
fixtures::Ml3Object gate(int x, int y) {
    fixtures::Ml3Object o;
    o.frames.push_back(fixtures::ml3AbsoluteFrame(x, y, 120, 80, 160, 4));
    o.frames.push_back(fixtures::ml3AbsoluteFrame(x, y, 120, 80, 110, 4));
    // Applies to the second frame only, so a gate has one frame with packed heights and one
    // without.
    o.frames.back().packHeights = true;
    return o;
}

// The two frames carry opposite deltas, 12 and -12, over the same area and steps, so a full cycle
// adds up to zero.
fixtures::Ml3Object wave(int x, int y, int sx, int sy, int steps) {
    fixtures::Ml3Object o;
    o.absolute = false;
    o.frames.push_back(fixtures::ml3DeltaFrame(x, y, sx, sy, 12, steps, 6));
    o.frames.push_back(fixtures::ml3DeltaFrame(x, y, sx, sy, -12, steps));
    return o;
}

}  // namespace

static void BM_ImlObjectsQuant(benchmark::State& state) {
    fixtures::TempDir dir;
    fixtures::MenuMapDescription d;
    d.powerY = 10;
    for (int t = 0; t < 16; ++t) d.end[t] = 255;
    const std::string ini = fixtures::writeMenuMap(dir.path(), "town", d, fixtures::MenuMapRows(1024, 100, 2 << 2));
    imapMap = new iVMP;
    imapMap->load(ini.c_str());
    imapMap->alloc_cache();
    imap_load_window();
    const fixtures::Ml3Object objects[] = {gate(60, 300),         gate(500, 300),        wave(200, 80, 90, 60, 4),
                                           wave(320, 420, 160, 50, 6), wave(640, 200, 40, 120, 3),
                                           gate(700, 450),        wave(20, 500, 200, 40, 8), wave(420, 40, 60, 60, 2)};
    int slot = 0;
    // Slots follow the array order, 0 to 7, and the slot number also keeps the file names apart:
    // obj0.ml3 to obj7.ml3.
    for (const fixtures::Ml3Object& o : objects) {
        const std::string path = dir.file("obj" + std::to_string(slot) + ".ml3");
        fixtures::writeMl3(path, o);
        iml_object_load(path.c_str(), slot, 0);
        iml_object_event(IML_EV_PLAY, slot, 0);
        ++slot;
    }
    iml_objects_alloc();
    iML_Dispatcher layer;
    iMLDispatcher = &layer;
    fixtures::MemoryFrame frame(800, 600, 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(iml_objects_quant());
        layer.flush();
        benchmark::ClobberMemory();
    }
    // layer is a local, so the global pointer must be cleared before the function returns.
    iMLDispatcher = nullptr;
    menusStateReset();
}
// The function runs afresh for each repetition, so every run rebuilds the map and objects and has
// to reset the menu globals at its end.
BENCHMARK(BM_ImlObjectsQuant)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
