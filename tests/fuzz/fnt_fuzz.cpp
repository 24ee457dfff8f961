// Fuzz target: a ".fnt" image built into a bitmap font, then every character drawn into a small frame.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fixtures/memory_frame.h"
#include "media/bitmap_font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    BitmapFont font;
    if (!font.build(data, size).ok())
        return 0;
    // Every glyph pointer lies within the image, a whole glyph before its end.
    for (const uint8_t* g : font.glyphs)
        if (g < font.image.data() || g + font.height > font.image.data() + font.image.size())
            std::abort();
    fixtures::MemoryFrame frame(64, 48, 0);
    char text[257];
    for (int i = 0; i < 256; ++i)
        text[i] = static_cast<char>(i == 0 ? 1 : i);
    text[256] = 0;
    font.drawText(0, 0, text, 5, 6);
    font.drawString(3, 2, text, 7, -1);
    for (int ch = 0; ch < 256; ++ch)
        font.drawChar(1, 1, static_cast<uint8_t>(ch), 9, 10);
    return 0;
}
