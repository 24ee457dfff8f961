// Bitmap fonts of the menus (".fnt": 256 glyphs of H one-byte rows, no header), their margins and texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "lib/zurur/xreader.h"

struct SFont {
    int32_t width = 8;
    int32_t height = 0;          // H = file size / 256
    std::vector<uint8_t> bits;   // the file's bytes
    uint8_t leftMargin[256] = {};
    uint8_t rightMargin[256] = {};

    // Takes the bytes as the glyph bits, sets the width and H and measures the margins.
    void measure_glyphs(const uint8_t* data, size_t size);
    // Reads the whole file and measures it; a file that cannot be read is the stream's "CREATE/OPEN FAILURE".
    XLoadStatus load(const char* name);
    const uint8_t* glyph(unsigned char c) const { return bits.data() + static_cast<size_t>(c) * height; }
};

// The menus' bitmap fonts (one).
constexpr int iscreenSFontCount = 1;
extern SFont* iscreen_sfonts[iscreenSFontCount];

// Sum over the characters of 8 + spacing - left margin - right margin; a font number without a font is
// fatal "MISSING FONT...".
int sfont_text_width(const char* text, int font, int spacing);
// Draws the text's lit pixels in `colour` into buf (rows `pitch` bytes apart) from (x, y); unlit pixels are
// left. The caller keeps the text inside the buffer.
void sfont_put_text(int x, int y, int font, int colour, const char* text, int pitch, int, uint8_t* buf, int spacing);
