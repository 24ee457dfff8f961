// Fuzz target: an interface font read as a mask and as a colour font, measured, and texts drawn with it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fixtures/memory_frame.h"
#include "media/aci_font.h"
#include "media/aci_text.h"

// Reads the input as a font, then measures and draws one text with it as mask and as colour font;
// an inconsistent font aborts, and some texts start at negative positions to exercise clipping.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16))
        return 0;
    aciFont font;
    if (!font.read(data, size, "fuzz.bml"))
        return 0;
    if (font.data.size() != static_cast<size_t>(font.SizeX) * font.SizeY * font.Size)
        std::abort();
    // The last bytes before the blank, 0xc8 and 0xff, are negative where char is signed, so a
    // glyph lookup without an unsigned cast would index before the font.
    char text[] = "Aa 0$\n\r\x7f\xc8\xff z";
    fixtures::MemoryFrame frame(24, 16);
    std::vector<uint8_t> pixels(20 * 12, 0);
    const aciBuffer buf{pixels.data(), 20, 12};
    for (int32_t flags : {int32_t(0), int32_t(ACI_FONT_COLOUR)}) {
        font.flags = flags;
        // The offsets are worked out again after each change of flags, and each must lie in 0 to
        // 3.
        font.calc_offs();
        for (int c = 0; c < font.Size; ++c)
            if (font.LeftOffs[static_cast<size_t>(c)] > 3 || font.RightOffs[static_cast<size_t>(c)] > 3 ||
                font.LeftOffs[static_cast<size_t>(c)] < 0 || font.RightOffs[static_cast<size_t>(c)] < 0)
                std::abort();
        aciFntTableS[0] = &font;
        aciFntTableC[0] = &font;
        (void)aciTextWidthS(text, 0, 1);
        (void)aciTextWidth(text, 0, 1);
        (void)aciTextHeight(text, 0, 1);
        aciOutTextS(-2, 3, 0, 0x04030201, text, 1);
        aciOutTextBufS(-2, 3, 0, 0x04030201, text, buf, 1);
        aciOutNumberBufS(10, -1, 0, 7, -1234567, buf, 0);
        aciOutGlyphBufS(1, 1, 0, 0x0201, 255, buf);
        aciOutTextBuf(-2, -2, 0x10064, text, 0, 0, 1);
        aciOutText(5, 5, 0x64, text, 0, 0, 1);
        aciOutText2(-1, 2, 0, 0x320064, 0x10001, text, buf, 0);
        // The font is a local, so the global tables must drop it before the function returns.
        aciFntTableS[0] = nullptr;
        aciFntTableC[0] = nullptr;
    }
    return 0;
}
