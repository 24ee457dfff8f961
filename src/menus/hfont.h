// Relief fonts (".fnh", HFont) and the texts they write into the menu map, into byte buffers and measure.
#pragma once

#include <cstdint>
#include <vector>

#include "lib/zurur/xreader.h"

// The nine signature bytes of a ".fnh" file (no terminator in the file).
constexpr char hfontSignature[] = "HFNT 1.01";
constexpr int hfontSignatureSize = 9;
constexpr int hfontHeaderSize = 17;
// The largest glyph side a file may give.
constexpr int hfontMaxSide = 255;

// One relief glyph.
struct HFontChar {
    int16_t sx = 0, sy = 0;
    int32_t size = 0;  // sx * sy
    int32_t flags = 0;  // bit 0 shares the first glyph's bytes; bit 1 blank value 0 for the margins
    int16_t rightMargin = 0, leftMargin = 0;
    int16_t lowest = 0, highest = 0;
    uint8_t* data = nullptr;  // into the font's pool

    void init(int sx, int sy, int flags);
    // Every byte is 128 (a glyph of size 0 counts as empty).
    bool is_empty() const;
    // Lowest and highest byte.
    void height_range();
    // Left and right margins: blank bytes at the rows' ends (blank 0 with flags bit 1, else 128).
    void margins();
    // Presses the glyph into the menu map at (x, y): imap_put_relief mode 1, level 0.
    void put(int x, int y) const;
};

struct HFont {
    int16_t SizeX = 0, SizeY = 0;
    int32_t flags = 0;  // bit 0 loaded; bit 1 pool filled with 0 instead of 128
    int16_t first = 0, last = 0;
    int32_t count = 0;
    std::vector<HFontChar> chars;  // entry c is the glyph of text code c
    std::vector<uint8_t> pool;     // all glyph bytes, the empty first glyph included

    // Loads an ".fnh" file; a file that cannot be read is the stream's "CREATE/OPEN FAILURE", a wrong
    // signature "Bad HFont signature...", first above last, a side outside 0..255 or a body cut short
    // "Bad HFont data...". A failed load leaves the font released.
    XLoadStatus load(const char* name);
    // The same over a file's bytes (`name` is the subject of a failure).
    XLoadStatus load_bytes(const char* name, const uint8_t* bytes, size_t size);
    // Writes the font in the ".fnh" format; false when the file cannot be written whole.
    bool save(const char* name) const;
    void init(int sizeX, int sizeY, int first, int last);
    // Count, glyph records and the pool (filled with 128, or 0 with flags bit 1) for `poolSize` bytes.
    void alloc(size_t poolSize = 0);
    void free();
    void release() { free(); }
    bool loaded() const { return flags & 1; }
    // The glyph of text code c, or null beyond the font's glyphs.
    const HFontChar* glyph(unsigned char c) const {
        return c < chars.size() ? &chars[c] : nullptr;
    }
    void put_char(int x, int y, int n) const;
};

// The menus' relief fonts (one) and their count; a font number without a loaded font is fatal
// "MISSING FONT..." in the text operations below.
constexpr int iscreenHFontCount = 1;
extern HFont* iscreen_hfonts[iscreenHFontCount];

// Relief text into the map's heights from (x, y): each glyph scaled by scale/256 through the scratch buffer
// and pressed with imap_put_relief (the unscaled glyph as mask) at (pen x - left margin, pen y); a line feed
// returns to x, spacing + its glyph's height lower. Codes beyond the font's glyphs are skipped.
void hfont_put_text(int x, int y, int font, const char* text, int, int scale, int spacing, int level, int mode);
void hfont_put_text_terrain(int x, int y, int font, const char* text, int, int scale, int spacing, int level,
                            int mode, int terrain);
// The same pen walk into a byte buffer of buf_w x buf_h (unscaled glyphs, bytes 128 skipped).
void hfont_text_to_buffer(int x, int y, int font, int buf_w, int buf_h, const char* text, uint8_t* buf, int, int,
                          int spacing);
// Sum over the characters of SizeX + spacing - left margin - right margin (a line feed counts too).
int hfont_text_width(const char* text, int font, int spacing);
