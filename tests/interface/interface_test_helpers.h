// Helpers of the interface tests: the screen's frame aimed at a guarded frame, buffers over guarded frames,
// fonts made from glyph pictures and put into the font tables for a test's lifetime, and universe worlds.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/aci_picture_writer.h"
#include "fixtures/guarded_frame.h"
#include "fixtures/memory_frame.h"
#include "media/aci_buffer_draw.h"
#include "media/aci_font.h"
#include "lib/dozuve/xgraph.h"
#include "universe/world_table.h"

namespace interface_test {

// Points the screen's frame at the inside of a guarded frame while it lives.
class GuardedScreen : public fixtures::ScreenRedirect {
public:
    explicit GuardedScreen(fixtures::GuardedFrame& f) : ScreenRedirect(&f.at(0, 0), f.width, f.height, f.pitch) {}
};

// The inside of a guarded frame as a drawing buffer.
// Deletes the fonts the loaders put in a font table and empties its slots.
template <size_t N>
inline void deleteFonts(aciFont* (&table)[N]) {
    for (aciFont*& f : table) {
        delete f;
        f = nullptr;
    }
}

inline aciBuffer bufferOf(fixtures::GuardedFrame& f) { return aciBuffer{&f.at(0, 0), f.pitch, f.height, f.width}; }

// A font read from glyph pictures and measured, with the flags given.
inline aciFont fontOf(const fixtures::AciFontArt& art, int32_t flags) {
    aciFont f;
    const std::vector<uint8_t> file = fixtures::encodeAciFont(art);
    EXPECT_TRUE(f.read(file.data(), file.size(), "font.bml"));
    f.flags = flags;
    f.calc_offs();
    return f;
}

// Puts a font into slot n of the sfont or cfont table while it lives.
class FontSlot {
public:
    FontSlot(bool colour, int n, aciFont& font) : slot(colour ? aciFntTableC[n] : aciFntTableS[n]) { slot = &font; }
    ~FontSlot() { slot = nullptr; }
    FontSlot(const FontSlot&) = delete;
    FontSlot& operator=(const FontSlot&) = delete;

private:
    aciFont*& slot;
};

// Universe worlds of the names given by index, in the universe's world table while it lives.
class UniverseWorlds {
public:
    explicit UniverseWorlds(const std::vector<std::pair<int, std::string>>& named) {
        for (int i = 0; i < 10; ++i) {
            kept[i] = WorldTable[i];
            WorldTable[i] = nullptr;
        }
        for (const auto& [index, name] : named) {
            worlds[index].name = name;
            worlds[index].index = index;
            WorldTable[index] = &worlds[index];
        }
    }
    ~UniverseWorlds() {
        for (int i = 0; i < 10; ++i)
            WorldTable[i] = kept[i];
    }
    UniverseWorlds(const UniverseWorlds&) = delete;
    UniverseWorlds& operator=(const UniverseWorlds&) = delete;
    ektWorld worlds[10];

private:
    ektWorld* kept[10] = {};
};

}  // namespace interface_test
