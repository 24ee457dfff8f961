// Bitmap fonts of the menus: margins, text width and drawing into a byte buffer.
#include "menus/sfont.h"

#include <string>

#include "lib/zurur/xerrh.h"

SFont* iscreen_sfonts[iscreenSFontCount] = {};

void SFont::measure_glyphs(const uint8_t* data, size_t size) {
    bits.assign(data, data + size);
    width = 8;
    // The height comes from the size alone: 4096 bytes give 16 rows. Bytes beyond 256 times the
    // height belong to no glyph.
    height = static_cast<int32_t>(size / 256);
    for (int c = 0; c < 256; ++c) {
        // Starting at 3 caps both margins. A glyph without lit pixels keeps 3 and 3 and so
        // advances by 2 plus the spacing.
        int left = 3, right = 3;
        const uint8_t* g = glyph(static_cast<unsigned char>(c));
        for (int r = 0; r < height; ++r) {
            const unsigned row = g[r];
            // The scans below stop at a lit bit, so an empty row must not reach them.
            if (!row)
                continue;
            int l = 0;
            // Bit 0x80 is the leftmost pixel: a row of 0x3C gives 2 on the left and 2 on the
            // right.
            while (!(row & (0x80u >> l)))
                ++l;
            int rr = 0;
            while (!(row & (1u << rr)))
                ++rr;
            if (l < left)
                left = l;
            if (rr < right)
                right = rr;
        }
        // The space has no lit pixels but must keep its full 8 columns.
        leftMargin[c] = static_cast<uint8_t>(c == 32 ? 0 : left);
        rightMargin[c] = static_cast<uint8_t>(c == 32 ? 0 : right);
    }
}

XLoadStatus SFont::load(const char* name) {
    std::vector<uint8_t> bytes;
    if (!xtReadWholeFile(name, bytes))
        return XLoadStatus::failure("CREATE/OPEN FAILURE", (std::string("File name:") + name).c_str(), 1, 0);
    measure_glyphs(bytes.data(), bytes.size());
    return XLoadStatus::success();
}

namespace {

const SFont& fontOf(int font) {
    if (font < 0 || font >= iscreenSFontCount || !iscreen_sfonts[font])
        xtErrorLog.abort("MISSING FONT...", 1, -1);
    return *iscreen_sfonts[font];
}

}  // namespace

int sfont_text_width(const char* text, int font, int spacing) {
    const SFont& f = fontOf(font);
    int width = 0;
    // The bytes are read as unsigned so that characters from 128 up index the margin tables
    // correctly. With margins 2 and 2 and spacing 1 a character adds 5.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        width += 8 + spacing - f.leftMargin[*p] - f.rightMargin[*p];
    return width;
}

void sfont_put_text(int x, int y, int font, int colour, const char* text, int pitch, int, uint8_t* buf, int spacing) {
    const SFont& f = fontOf(font);
    long long pen = static_cast<long long>(y) * pitch + x;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        // Stepping back by the left margin puts the glyph's first lit column at the pen or right
        // of it. Together with the step after the rows, the advance equals what sfont_text_width
        // adds.
        pen -= f.leftMargin[*p];
        const uint8_t* g = f.glyph(*p);
        for (int r = 0; r < f.height; ++r)
            for (int j = 0; j < 8; ++j)
                if (g[r] & (0x80u >> j))
                    buf[pen + static_cast<long long>(r) * pitch + j] = static_cast<uint8_t>(colour);
        pen += 8 + spacing - f.rightMargin[*p];
    }
}
