// Fuzz target: a sign stroke font read from a "sign.fnt" text, then every letter written into a small world.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fixtures/world_builder.h"
#include "core/sin_tables.h"
#include "terrain/terrain_marks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16))
        return 0;
    SignFontSet font;
    XReader in(data, size);
    if (!read_sign_font(in, font).ok())
        return 0;
    if (font.count != static_cast<int32_t>(font.letters.size()))
        std::abort();
    for (const SignLetter& L : font.letters)
        if (L.strokes.size() != L.strokeCount)
            std::abort();
    // The walk is bounded for speed: four letters, 32 strokes each, squares up to 7 voxels wide.
    for (SignLetter& L : font.letters) {
        if (L.strokeCount > 32) {
            L.strokeCount = 32;
            L.strokes.resize(32);
        }
        for (SignStroke& s : L.strokes)
            s.width = s.width > 6 ? 6 : s.width;
    }
    fixtures::WorldBuilder world(4);
    world.fill(100, 1 << 3);
    SignFontSet saved = std::move(SignFont);
    SignFont = std::move(font);
    for (int n = 0; n < SignFont.count && n < 4; ++n) {
        MoleProcess p(1020, 8, 120, n);
        p.start_letter(1020, 8, 120, n);
        for (int step = 0; step < 300 && p.quant_letter(); ++step) {
        }
    }
    SignFont = std::move(saved);
    return 0;
}
