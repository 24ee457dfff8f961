// Fuzz target of the relief font loader: an ".fnh" image loaded, measured, written out and loaded again, and every
// code written into a byte buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fixtures/tempdir.h"
#include "menus/hfont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    HFont font;
    if (!font.load_bytes("fuzz.fnh", data, size).ok())
        return 0;
    // Every glyph's bytes lie inside the pool.
    for (const HFontChar& g : font.chars)
        if (g.size < 0 || g.data < font.pool.data() || g.data + g.size > font.pool.data() + font.pool.size())
            std::abort();
    iscreen_hfonts[0] = &font;
    char text[257];
    for (int i = 0; i < 256; ++i)
        text[i] = static_cast<char>(i == 0 ? 'A' : i);
    text[256] = 0;
    hfont_text_width(text, 0, 1);
    std::vector<uint8_t> buf(300 * 80, 128);
    hfont_text_to_buffer(-5, -3, 0, 300, 80, text, buf.data(), 0, 0, -2);
    iscreen_hfonts[0] = nullptr;
    fixtures::TempDir dir{fixtures::TempPlace::Memory};
    if (font.save(dir.file("again.fnh").c_str())) {
        HFont again;
        if (!again.load(dir.file("again.fnh").c_str()).ok() || again.count != font.count)
            std::abort();
    }
    return 0;
}
