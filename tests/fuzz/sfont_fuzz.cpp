// Fuzz target of the menus' bitmap font: any bytes taken as a ".fnt" image, measured, and every code drawn.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "menus/sfont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16))
        return 0;
    SFont font;
    font.measure_glyphs(data, size);
    if (font.height != static_cast<int>(size / 256))
        std::abort();
    for (int c = 0; c < 256; ++c)
        if (font.leftMargin[c] > 3 || font.rightMargin[c] > 3)
            std::abort();
    iscreen_sfonts[0] = &font;
    char text[256];
    for (int i = 0; i < 255; ++i)
        text[i] = static_cast<char>(i + 1);
    text[255] = 0;
    const int spacing = 1;
    const int width = sfont_text_width(text, 0, spacing);
    // Room for every pen step (at most 9 a character) and a margin of 3 on the left.
    const int pitch = 8 + 255 * 9 + 8;
    if (width > pitch)
        std::abort();
    std::vector<uint8_t> buf(static_cast<size_t>(pitch) * (font.height + 1), 0);
    sfont_put_text(4, 0, 0, 7, text, pitch, 0, buf.data(), spacing);
    iscreen_sfonts[0] = nullptr;
    return 0;
}
