// The game's two 1-bit bitmap fonts (".fnt" files) and their text output into the frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "lib/zurur/xreader.h"

// A ".fnt" file: int16 glyph count, int16 (not used), int16 width (1..8), int16 height, then the glyphs one
// after the other, `height` bytes each, one byte per row from the top; column c of a row is lit when the
// bit of value 2^(width - c) is set (bit 0 is never used).
class BitmapFont {
public:
    static constexpr int MAX_WIDTH = 8;

    int16_t count = 0;     // number of glyphs
    int16_t unused = 0;    // read from the file, not used
    int16_t width = 0;     // glyph width in pixels
    int16_t height = 0;    // glyph height in rows
    std::vector<const uint8_t*> glyphs;  // one pointer per glyph into `image`
    std::vector<uint8_t> image;          // the file image; stays allocated with the font

    BitmapFont() = default;
    // The glyph pointers go with the image: a font moves but is never copied.
    BitmapFont(const BitmapFont&) = delete;
    BitmapFont& operator=(const BitmapFont&) = delete;
    BitmapFont(BitmapFont&&) = default;
    BitmapFont& operator=(BitmapFont&&) = default;

    // Takes the file image and points the glyphs into it. A header whose counts do not fit the image, a
    // width outside 1..8 or a negative count or height is refused and leaves the font empty.
    XLoadStatus build(std::vector<uint8_t> fileImage);
    // The same over a copy of a file image held in memory.
    XLoadStatus build(const uint8_t* data, size_t size);

    // One glyph with its top-left corner at (x, y); nothing when it would touch the screen's right or bottom
    // border or start left of or above the screen, or when the font has no glyph for `ch`.
    // Lit pixels take `colour`; unlit ones take `background` unless it is -1 (transparent).
    void drawChar(int x, int y, uint8_t ch, int colour, int background) const;
    // Every byte of the text in a row, `width` apart (control characters are drawn as glyphs).
    void drawString(int x, int y, const char* text, int colour, int background) const;
    // As drawString; a tab advances by four glyphs, a newline goes back to x and one glyph height down.
    void drawText(int x, int y, const char* text, int colour, int background) const;
};

// "road.fnt" and "zfont.fnt".
extern BitmapFont textFont;
extern BitmapFont chatFont;

// Reads a ".fnt" file whole and builds the font over it. A file that cannot be read fails with the
// stream's "CREATE/OPEN FAILURE" record; a damaged one with "Bad font file" (value: the file size).
XLoadStatus bitmapFontLoad(BitmapFont& font, const char* fileName);
// The start-up step: "road.fnt" into textFont, then "zfont.fnt" into chatFont; a failure is fatal.
void loadBitmapFonts();
