// Shared set-up of the effects tests: a small flat world, a flat view, a memory frame, the light blend table and
// the effect dispatcher built from a "game.lst" text in a temporary resource tree.
#pragma once

#include <array>
#include <memory>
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
#include "world/effects/game_effects_state.h"
#include "game/objects/objects_state.h"

namespace effects_test {

constexpr int FRAME_W = 96, FRAME_H = 96;

// The debug palette of the golden frames with the fire ramp, as 6-bit components.
inline std::vector<uint8_t> firePaletteForTests() {
    std::vector<uint8_t> pal(768);
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) pal[3 * i + c] = static_cast<uint8_t>((i * (c + 1) * 7) % 64);
    prepareFirePalette(pal.data());
    return pal;
}

class EffectsWorld {
public:
    fixtures::TempDir dir;
    fixtures::ScopedChdir cwd{dir.path()};
    fixtures::WorldBuilder world{6};
    fixtures::MemoryFrame frame{FRAME_W, FRAME_H, 0};
    std::vector<uint8_t> blend = std::vector<uint8_t>(65536);
    uint8_t* savedBlend = LightBlendTable;

    explicit EffectsWorld(int groundHeight = 10) {
        world.fill(groundHeight);
        fixtures::flatView(1024, 32, FRAME_W, FRAME_H);
        ViewState::halfZoomX = FRAME_W / 2;
        ViewState::halfZoomY = FRAME_H / 2;
        view_projected = 0;
        const std::vector<uint8_t> pal = firePaletteForTests();
        buildLightBlendTable(blend.data(), pal.data());
        LightBlendTable = blend.data();
        fixtures::writeExplosionMasks(dir.path());
    }
    ~EffectsWorld() {
        effectDispatcher.close();
        effectDispatcher.free();
        LightBlendTable = savedBlend;
    }

    void writeFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        fixtures::writeFile(dir.file(name), std::vector<unsigned char>(bytes.begin(), bytes.end()));
    }

    // Builds the dispatcher from the effect sections of a "game.lst" text and opens a world.
    void init(const fixtures::GameListSpec& spec) {
        const std::string text = fixtures::gameListText(spec);
        Parser gameList(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()), nullptr);
        effectDispatcher.init(gameList);
        Parser level(reinterpret_cast<const unsigned char*>(""), 0, nullptr);
        effectDispatcher.open(level);
    }

    // One game frame of the effects: the step, then the draw of the visible ones (newest first).
    void frameStep() {
        effectDispatcher.quant();
        for (BaseObject* e = effectDispatcher.tail; e; e = e->older)
            if (e->Visibility == 1) e->DrawQuant();
    }

    // The frames in which the newest effect played (stepped or drawn) until it ended (at most `limit`): an
    // effect that ends in its draw is marked there and released by the next frame's step without playing.
    int framesUntilEnd(int limit = 500) {
        BaseObject* e = effectDispatcher.tail;
        int played = 0;
        for (int n = 1; n <= limit && effectDispatcher.count; ++n) {
            if (!(e->Status & STATUS_REMOVE)) ++played;
            frameStep();
        }
        return effectDispatcher.count ? -1 : played;
    }
};

}  // namespace effects_test
