// The interface's text drawing: sfont and cfont texts on the screen, in the frame and in buffers; the word wrap.
#include "media/aci_text.h"

#include <climits>
#include <cstdio>

#include "media/aci_font.h"
#include "lib/dozuve/xgraph.h"

namespace {

// Draws text by walking a string byte by byte and turning each glyph's nonzero pixels into calls
// of a small per-function lambda. forText keeps the pen, forGlyph places one cell, and the lambda
// picks both the colour and the target: the screen's setpixel, the frame memory or a caller's
// buffer. sfont pixels are codes 1 and 2 that select a colour, while cfont pixels are levels that
// are shifted down and added to a base. aciWrapText stands apart: it edits a text in place, counts
// characters and uses no font.
bool isDigit(unsigned c) { return (c >= '0' && c <= '9') || c == '$'; }

// v >> shift for a pixel byte; shifts of 8 and more leave nothing.
int shifted(uint8_t v, int shift) { return shift >= 8 ? 0 : v >> shift; }

// The pen runs in 64 bits, so a long text cannot overflow it; pixels whose position does not fit
// an int are dropped before the cast.
bool fitsInt(int64_t v) { return v >= INT_MIN && v <= INT_MAX; }

// Calls put(x, y, v) for every nonzero pixel of glyph c drawn with its cell at (cellX, y), shifted left by the
// glyph's left blank.
template <class Put>
void forGlyph(const aciFont& f, unsigned c, int64_t cellX, int64_t y, Put put) {
    const uint8_t* g = f.glyph(c);
    if (!g)
        return;
    // The blank is looked up only after the null check, so a code without a glyph never reaches
    // LeftOffs.
    const int64_t x = cellX - f.LeftOffs[c];
    for (int row = 0; row < f.SizeY; ++row)
        for (int col = 0; col < f.SizeX; ++col) {
            const uint8_t v = g[static_cast<size_t>(row) * static_cast<size_t>(f.SizeX) + static_cast<size_t>(col)];
            if (v && fitsInt(x + col) && fitsInt(y + row))
                put(static_cast<int>(x + col), static_cast<int>(y + row), v, c);
        }
}

// Walks the text: "\n" and "\r" are handled when `lines`, otherwise every byte is a glyph.
template <class Put>
void forText(const aciFont& f, int x, int y, const char* text, int spacing, bool lines, int lineSpacing, Put put) {
    int64_t penX = x, penY = y;
    // Read as unsigned, bytes from 128 up give glyph codes 128 to 255 instead of negative ones. A
    // null text draws nothing.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); p && *p; ++p) {
        if (lines && *p == '\n') {
            penX = x;
            penY += int64_t(f.SizeY) + lineSpacing;
            continue;
        }
        if (lines && *p == '\r')
            continue;
        forGlyph(f, *p, penX, penY, put);
        // The pen advances even when the font has no glyph for the byte.
        penX += f.advance(*p, spacing);
    }
}

// The sfont colour of a pixel code in a buffer: -1 when it is not drawn.
int sfontBufferColour(int colour, uint8_t code, unsigned c) {
    // With colour 0x00050302 a letter gets 2 for code 1 and 3 for code 2. A digit gets 5 and 0,
    // because one nonzero digit byte switches both colours; that 0 is drawn as colour 0, as only
    // -1 means skip.
    const int b0 = colour & 0xff, b1 = (colour >> 8) & 0xff, b2 = (colour >> 16) & 0xff, b3 = (colour >> 24) & 0xff;
    const bool digit = isDigit(c);
    if (b1) {
        const bool digitColours = digit && (b2 || b3);
        if (code == 1)
            return digitColours ? b2 : b0;
        if (code == 2)
            return digitColours ? b3 : b1;
        return -1;
    }
    // Without a second colour, code 2 is not drawn and byte 3 has no effect, even for digits.
    if (code == 1)
        return digit && b2 ? b2 : b0;
    return -1;
}

}  // namespace

void aciOutTextS(int x, int y, int font, int colour, const char* text, int spacing) {
    const aciFont& f = aciFontS(font);
    // Only bytes 0 and 1 are used here, so digits look like the other characters.
    const int c1 = colour & 0xff, c2 = (colour >> 8) & 0xff;
    forText(f, x, y, text, spacing, false, 0, [&](int px, int py, uint8_t v, unsigned) {
        if (v == 1)
            xgrScreen.setpixel(px, py, c1);
        else if (v == 2 && c2)
            xgrScreen.setpixel(px, py, c2);
    });
}

void aciOutTextBufS(int x, int y, int font, int colour, const char* text, const aciBuffer& buf, int spacing) {
    const aciFont& f = aciFontS(font);
    forText(f, x, y, text, spacing, false, 0, [&](int px, int py, uint8_t v, unsigned c) {
        const int out = sfontBufferColour(colour, v, c);
        if (out >= 0)
            buf.put(px, py, out);
    });
}

void aciOutNumberBufS(int x, int y, int font, int colour, int number, const aciBuffer& buf, int spacing) {
    // The longest int, "-2147483648", takes 12 bytes with its NUL.
    char text[16];
    std::snprintf(text, sizeof text, "%d", number);
    aciOutTextBufS(x, y, font, colour, text, buf, spacing);
}

void aciOutGlyphBufS(int x, int y, int font, int colour, int glyph, const aciBuffer& buf) {
    const aciFont& f = aciFontS(font);
    const int c1 = colour & 0xff, c2 = (colour >> 8) & 0xff;
    // A negative number must be refused before the cast, which would turn it into a huge code.
    if (glyph < 0)
        return;
    forGlyph(f, static_cast<unsigned>(glyph), x, y, [&](int px, int py, uint8_t v, unsigned) {
        if (v == 1)
            buf.put(px, py, c1);
        else if (v == 2 && c2)
            buf.put(px, py, c2);
    });
}

void aciOutTextBuf(int x, int y, int colour, const char* text, int font, int spacing, int lineSpacing) {
    const aciFont& f = aciFontC(font);
    const int base = colour & 0xffff, shift = (colour >> 16) & 0xff;
    if (!xgrScreen.ScreenBuf)
        return;
    forText(f, x, y, text, spacing, true, lineSpacing, [&](int px, int py, uint8_t v, unsigned) {
        const int s = shifted(v, shift);
        // This writes straight into the row, so the bounds test here is all that keeps it inside
        // the frame. The sum keeps its low byte: base 250 with s 10 stores 4.
        if (s && px >= 0 && py >= 0 && px < xgrScreen.xsize && py < xgrScreen.ysize)
            xgrScreen.line(py)[px] = static_cast<uint8_t>(base + s);
    });
}

void aciOutText(int x, int y, int colour, const char* text, int font, int spacing, int lineSpacing) {
    const aciFont& f = aciFontC(font);
    const int base = colour & 0xffff, shift = (colour >> 16) & 0xff;
    forText(f, x, y, text, spacing, true, lineSpacing, [&](int px, int py, uint8_t v, unsigned) {
        const int s = shifted(v, shift);
        if (s)
            xgrScreen.setpixel(px, py, (base + s) & 0xff);
    });
}

void aciOutText2(int x, int y, int font, int colour, int shift, const char* text, const aciBuffer& buf, int spacing) {
    const aciFont& f = aciFontC(font);
    const bool digitColours = ((colour >> 16) & 0xff) != 0;
    forText(f, x, y, text, spacing, false, 0, [&](int px, int py, uint8_t v, unsigned c) {
        const bool digit = digitColours && isDigit(c);
        const int base = digit ? (colour >> 16) & 0xff : colour & 0xff;
        const int sh = digit ? (shift >> 16) & 0xff : shift & 0xff;
        // A pixel shifted down to 0 is still drawn, in the plain base colour. With base 64 and
        // shift 3, v 24 gives 67 and v 5 gives 64.
        buf.put(px, py, base + shifted(v, sh));
    });
}

void aciOutChar2(int x, int y, int font, int colour, int shift, int ch, const aciBuffer& buf) {
    const char text[2] = {static_cast<char>(ch), 0};
    aciOutText2(x, y, font, colour, shift, text, buf, 0);
}

void aciWrapText(char* buffer, size_t size, int w) {
    if (!buffer || w <= 0)
        return;
    // Stops at `size`, so a buffer without a NUL is not read past its end.
    size_t end = 0;
    while (end < size && buffer[end])
        ++end;
    auto blank = [&](size_t i) { return buffer[i] == ' ' || buffer[i] == '\t'; };
    const size_t width = static_cast<size_t>(w);
    size_t s = 0;     // the previous line break (0 at the start)
    size_t from = 0;  // where the current line's characters begin
    while (from <= end) {
        size_t e = from;  // the next line end
        while (e < end && buffer[e] != '\n')
            ++e;
        size_t cut = 0;
        // Length is measured from the previous break, so after the first line the newline counts
        // too. With w 5, "aa bb cc dd" is cut at 5, then at 8, and becomes three lines: "aa bb",
        // "cc", "dd". The test also keeps s + width below e, inside the text.
        if (e - s > width) {
            if (blank(s + width)) {
                cut = s + width;
            } else {
                // Searches backwards for the last blank that fits; stopping above s means a found
                // cut is never 0, which leaves 0 free to mean none.
                for (size_t k = s + width - 1; k > s; --k)
                    if (blank(k)) {
                        cut = k;
                        break;
                    }
            }
        }
        if (cut == 0) {  // short enough, or nowhere to break: go on after the line end
            if (e >= end)
                break;
            s = e;
            from = e + 1;
            continue;
        }
        buffer[cut] = '\n';
        s = cut;
        from = cut + 1;
    }
}
