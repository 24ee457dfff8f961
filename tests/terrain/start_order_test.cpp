// Drawing before the start-up tables exist: each renderer and palette step writes a fatal record naming what is
// missing instead of leaving a black frame.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fixtures/child.h"
#include "core/current_world.h"
#include "terrain/palette.h"
#include "terrain/palette_animation.h"
#include "terrain/palette_dynamic.h"
#include "terrain/render_perspective.h"
#include "terrain/terrain_render.h"
#include "terrain/vmap.h"
#include "universe/palette_prepare.h"
#include "terrain/world_palette.h"

namespace {

// Pairs a draw call that has to end its process with the exact log text it must leave. The test
// runs each draw in a child process, so the fatal exit does not stop the test run and the globals
// a case changes stay changed only in the child.
struct StartOrderCase {
    const char* name;
    std::function<void()> draw;
    const char* record;
};

TEST(StartOrder, DrawingBeforeSetUpIsFatalAndNamesWhatIsMissing) {
    // Holds 64 * 64 bytes to match the sizes in target, which only points into it.
    static std::vector<uint8_t> pixels(64 * 64);
    const TerrainTarget target{pixels.data(), 64, 64, 64};
    const StartOrderCase cases[] = {
        {"flat view over a map without row tables",
         [&] {
             // Built inside the lambda, so the map is fresh and no set-up call comes between its
             // construction and the draw.
             vrtMap map;
             map.drawFlat(64, 100, 100, 32, 32, 32, 32, target);
         },
         "Abbort: Map row tables not initialised code:1 val:-1\nSubj:vrtMap::drawFlat\n"},
        {"turned view over a map without row tables",
         [&] {
             vrtMap map;
             map.drawTurned(64, 512, 100, 100, 32, 32, 32, 32, target);
         },
         "Abbort: Map row tables not initialised code:1 val:-1\nSubj:vrtMap::drawTurned\n"},
        {"perspective rows with no map",
         [&] {
             // Cleared explicitly, because an earlier test in the same process could have left a
             // map here.
             vMap = nullptr;
             drawPerspectiveRows(0, -256, 512, 512, 100, 100, 32, 32, 32, 32, target);
         },
         "Abbort: Map row tables not initialised code:1 val:-1\nSubj:drawPerspectiveRows\n"},
        {"palette wave before the palette buffers",
         [] {
             WorldPalette = nullptr;
             dynamicPalette.waveTerrain = 2;
             paletteQuant();
         },
         "Abbort: Palette buffers not initialised code:1 val:-1\nSubj:paletteQuant\n"},
        {"world palette before the palette buffers",
         [] {
             WorldPalette = nullptr;
             CurrentWorld = 2;
             set_world_palette();
         },
         "Abbort: Palette buffers not initialised code:1 val:-1\nSubj:set_world_palette\n"},
    };
    for (const StartOrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The [&] lambdas refer to target, so they must run while this test body is still active.
        const fixtures::ChildResult r = fixtures::runInChild(c.draw);
        EXPECT_EQ(r.exitCode, 1);
        // Compares the whole log, so an extra or second record fails as well as a missing one.
        EXPECT_EQ(r.log, c.record);
    }
}

}  // namespace
