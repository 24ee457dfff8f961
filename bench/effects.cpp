// Benchmark of the effects' per-frame step and draw: explosions of every mask type and fire balls over an
// 800x600 flat view, restarted as they end so the pools stay busy.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "fixtures/effect_files_writer.h"
#include "fixtures/game_data_writer.h"
#include "fixtures/memory_frame.h"
#include "fixtures/tempdir.h"
#include "fixtures/view_setup.h"
#include "fixtures/world_builder.h"
#include "world/effects/effect_dispatcher.h"
#include "terrain/fire_palette.h"
#include "core/object_lists.h"
#include "terrain/color_tables.h"
#include "terrain/parser.h"
#include "terrain/world_palette.h"

namespace {

// Keeps the global effectDispatcher busy and times its frames. Scene prepares the world, view,
// colour tables and effect files, then runs init and open on the dispatcher. Each timed frame
// refills the pools, steps the effects and draws the visible ones. The globals point into Scene's
// own storage, so a Scene must outlive every frame drawn with it.
struct Scene {
    fixtures::TempDir dir;
    fixtures::ScopedChdir cwd{dir.path()};
    fixtures::WorldBuilder world{8};
    fixtures::MemoryFrame frame{800, 600, 17};
    std::vector<uint8_t> blend = std::vector<uint8_t>(65536);

    Scene() {
        world.fill(20);
        fixtures::flatView(1024, 128, 800, 600);
        ViewState::halfZoomX = 400;
        ViewState::halfZoomY = 300;
        std::vector<uint8_t> pal(768);
        for (int i = 0; i < 768; ++i) pal[i] = static_cast<uint8_t>(i % 64);
        prepareFirePalette(pal.data());
        buildLightBlendTable(blend.data(), pal.data());
        LightBlendTable = blend.data();
        // The masks and ball.spr are written before init is given the game list, which names the
        // sprite file without a directory; cwd has already been set to dir.
        fixtures::writeExplosionMasks(dir.path());
        const std::vector<uint8_t> ball = fixtures::spriteSetBytes(16, 0, 32, 32);
        fixtures::writeFile(dir.file("ball.spr"), std::vector<unsigned char>(ball.begin(), ball.end()));
        fixtures::GameListSpec spec;
        spec.effectPools = {4, 4, 4, 4, 4, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0};
        spec.fireBallSets = {"ball.spr"};
        const std::string text = fixtures::gameListText(spec);
        Parser gameList(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()), nullptr);
        effectDispatcher.init(gameList);
        Parser level(reinterpret_cast<const unsigned char*>(""), 0, nullptr);
        effectDispatcher.open(level);
    }
    // This body runs before the members are destroyed, so the dispatcher is closed and freed while
    // the files and tables still exist, and LightBlendTable is cleared before blend goes.
    ~Scene() {
        effectDispatcher.close();
        effectDispatcher.free();
        LightBlendTable = nullptr;
    }

    // Fills every empty pool slot with a new effect spread over the view.
    void restart(int n) {
        // Each inner loop ends when its create call returns nothing, so it relies on the pools
        // being bounded. n shifts the place: for type 0, n = 0 gives (800, 10) and n = 1 gives
        // (837, 23). Type 4 gets 0x20000 where the others get 0x8000.
        for (int p = 0; p < 5; ++p)
            while (effectDispatcher.createExplosion({800 + (n * 37 + p * 90) % 450, 10 + (n * 13) % 230, 0}, p,
                                                    nullptr, 0x8000 * (1 + (p == 4) * 3), 0))
                ++n;
        while (effectDispatcher.createFireBall({800 + (n * 53) % 450, 10 + (n * 29) % 230, 0}, 0, nullptr, 512, 0))
            ++n;
    }
};

void BM_EffectsFrame(benchmark::State& state) {
    Scene scene;
    int n = 0;
    for (auto _ : state) {
        scene.restart(n++);
        effectDispatcher.quant();
        for (BaseObject* e = effectDispatcher.tail; e; e = e->older)
            if (e->Visibility == 1) e->DrawQuant();
        benchmark::DoNotOptimize(scene.frame.data().data());
    }
    // Read after the last quant, so it counts the effects left by the final frame, not an average.
    state.counters["effects"] = effectDispatcher.count;
}
BENCHMARK(BM_EffectsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
