// Benchmark of the compass's frame: the arrow's step toward a sensor off the view, its 24 x 24 sprite blended
// into the frame and the distance text beside it (the sample tree's fonts).
#include <benchmark/benchmark.h>

#include <vector>

#include "core/current_world.h"
#include "fixtures/effect_files_writer.h"
#include "fixtures/memory_frame.h"
#include "fixtures/sample_areas.h"
#include "fixtures/tempdir.h"
#include "fixtures/view_setup.h"
#include "world/effects/effect_dispatcher.h"
#include "world/effects/sprite_set.h"
#include "media/aci_font.h"
#include "terrain/vmap.h"
#include "terrain/world_palette.h"
#include "units/action_dispatcher.h"
#include "units/compas.h"
#include "units/tovrel_unit.h"
#include "world/sensor_data.h"

namespace {

// Measures repeated compass frames over a scene wired up through globals. The fonts are loaded
// from a sample tree written to a temporary directory, which is the working directory only while
// they load. The benchmark then points the blend table, the sprite sets and the player at its own
// locals, registers and selects one target, and takes those pointers back at the end.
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

void BM_CompasFrame(benchmark::State& state) {
    // Static, so the fonts load once even when the library calls this function again to settle the
    // iteration count.
    static Fonts fonts;
    fixtures::MemoryFrame frame(800, 600, 0);
    fixtures::flatView(1000, 500, 600, 480);
    MapRows = 2048;
    MapRowMask = 2047;
    CurrentWorld = 1;
    std::vector<uint8_t> blend(65536);
    // Each entry is the high byte of its index: 0x1234 gives 0x12, whatever the low byte.
    for (size_t i = 0; i < blend.size(); ++i) blend[i] = static_cast<uint8_t>(i >> 8);
    LightBlendTable = blend.data();
    std::vector<uint8_t> pixels(24 * 24 * 4);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i % 7 ? 200 : 0);
    const std::vector<uint8_t> bytes = fixtures::spriteSetBytes(4, 0, 24, 24, pixels);
    // One entry more than the compass's index, so that index is valid; the sets before it stay
    // empty.
    std::vector<SpriteSet> sets(COMPAS_SPRITE_SET + 1);
    (void)sets[COMPAS_SPRITE_SET].loadBytes(bytes.data(), bytes.size(), "compass.spr");
    effectDispatcher.fireBallSets = sets.data();
    effectDispatcher.fireBallSetCount = static_cast<int32_t>(sets.size());

    TovrelUnit player;
    player.x = 1000;
    player.y = 500;
    player.speed = 10;
    actionDispatcher.playerUnit = &player;
    SensorDataType sensor;
    // Relative to the player, 800 away in x and 1200 in y, or 848 across the map's wrap.
    sensor.x = 200;
    sensor.y = 1700;
    compas_add(COMPAS_SENSOR, &sensor, 0, 0, "Far", "Far");
    compas_select("Far");
    for (auto _ : state) {
        compas.quant();
        benchmark::DoNotOptimize(frame.data().data());
    }
    Compas::close();
    // The globals must let go of these locals before they are destroyed on return.
    actionDispatcher.playerUnit = nullptr;
    effectDispatcher.fireBallSets = nullptr;
    effectDispatcher.fireBallSetCount = 0;
    for (SpriteSet& s : sets) s.free();
    LightBlendTable = nullptr;
}
BENCHMARK(BM_CompasFrame);

}  // namespace
