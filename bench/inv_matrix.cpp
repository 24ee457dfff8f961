// Benchmark of the hold's drawing while an item is dragged over it (every frame: unmark, mark under the held item,
// the update passes) and of a whole hold and main menu redraw, with the sample tree's items and fonts.
#include <benchmark/benchmark.h>

#include <memory>

#include "fixtures/memory_frame.h"
#include "fixtures/sample_areas.h"
#include "fixtures/sample_items.h"
#include "fixtures/tempdir.h"
#include "media/aci_font.h"
#include "interface/aci_scheme.h"
#include "interface/fnc_menu.h"
#include "interface/inv_matrix.h"

namespace {

// Times the drawing of the hold and the main menu on one shared fixture. Hold builds a matrix with
// two items placed in it, a third item kept outside as the dragged one, and an open menu. Both
// benchmarks fetch it through hold() and draw with a frame of their own: one moves a mark along a
// single row, the other redraws matrix and menu whole.
struct Hold {
    fixtures::TempDir dir;
    std::unique_ptr<invMatrix> matrix;
    std::unique_ptr<invItem> held;
    std::unique_ptr<fncMenu> menu;
    Hold() {
        fixtures::ScopedChdir cwd(dir.path());
        fixtures::SampleTree tree{dir.path(), {}, {}};
        fixtures::writeSampleInterfaceArea(tree);
        aciLoadFontsS();
        aciColorSchemes = {fixtures::sampleColourScheme()};
        matrix.reset(fixtures::buildMatrix(fixtures::sampleHoldShape(0)));
        matrix->x = 10;
        matrix->y = 10;
        matrix->put(1, 0, fixtures::buildItem(fixtures::sampleItemSpec(fixtures::LookGun, 1)), 0);
        matrix->put(0, 1, fixtures::buildItem(fixtures::sampleItemSpec(fixtures::LookCrystal, 2)), 0);
        held.reset(fixtures::buildItem(fixtures::sampleItemSpec(fixtures::LookCargoCrate, 3)));
        menu.reset(fixtures::buildMenu(fixtures::sampleMainMenu()));
        menu->layout();
        menu->init_curItem();
        menu->flags |= FM_OPEN;
    }
};

// The static is built on the first call, ahead of the caller's timing loop, so loading fonts and
// building items is not measured.
Hold& hold() {
    static Hold h;
    return h;
}

void BM_DragOverTheHold(benchmark::State& state) {
    Hold& h = hold();
    fixtures::MemoryFrame frame(800, 600, 0);
    int column = 0;
    for (auto _ : state) {
        // The mark of the previous pass goes first, because the column has moved on since. Where
        // the item does not fit, nothing new is marked.
        h.matrix->unmark();
        if (h.matrix->fits(column, 2, *h.held))
            h.matrix->mark(column, 2, *h.held);
        h.matrix->draw_changes();
        // Columns run from 0 to 5 and wrap: (5 + 1) % 6 is 0.
        column = (column + 1) % 6;
        benchmark::DoNotOptimize(frame.data().data());
    }
}
BENCHMARK(BM_DragOverTheHold);

void BM_HoldAndMainMenuRedraw(benchmark::State& state) {
    Hold& h = hold();
    fixtures::MemoryFrame frame(800, 600, 0);
    for (auto _ : state) {
        h.matrix->redraw();
        h.menu->redraw();
        benchmark::DoNotOptimize(frame.data().data());
    }
}
BENCHMARK(BM_HoldAndMainMenuRedraw);

}  // namespace
