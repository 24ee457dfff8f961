// Built-in font records, glyph margins, text drawing into the frame and text measuring.
#include "lib/dozuve/xfont.h"

#include "lib/dozuve/xgraph.h"

// Draws text into the 8-bit frame from two bitmap fonts and measures it with matching arithmetic.
// The drawing and measuring calls get their font through fontOf, which fills the records on first
// use, so no explicit start-up call is needed. The margins that computeMargins finds per glyph
// drive both the pen in drawGlyph and the widths from advance. The measured widths therefore fit
// text drawn with proportional on.
XGR_Font xgrFonts[2];

namespace {

bool fontsReady = false;

// Any index other than 1 selects font 0, so a bad font number cannot read past the two records.
const XGR_Font& fontOf(int font) {
    if (!fontsReady)
        XGR_InitFonts();
    return xgrFonts[font == 1 ? 1 : 0];
}

void computeMargins(XGR_Font& f) {
    for (int g = 0; g < 256; ++g) {
        // Margins start at their cap of 3 and only shrink, so a glyph without ink keeps 3 and 3
        // and advances by spacing + 2.
        int left = 3, right = 3;
        for (int r = 0; r < f.sy; ++r) {
            const unsigned bits = f.data[g * f.sy + r];
            if (!bits)
                continue;
            // The row is known to be nonzero here, which is what ends both bit scans. A row of
            // 0x3C gives lc 2 and rc 2.
            int lc = 0;
            while (!(bits & (0x80u >> lc)))
                ++lc;
            int rc = 0;
            while (!(bits & (1u << rc)))
                ++rc;
            if (lc < left)
                left = lc;
            if (rc < right)
                right = rc;
        }
        f.leftOffs[g] = static_cast<unsigned char>(left);
        f.rightOffs[g] = static_cast<unsigned char>(right);
    }
    // The space has no ink to measure; fixed margins of 2 make it advance by spacing + 4.
    f.leftOffs[static_cast<unsigned char>(' ')] = 2;
    f.rightOffs[static_cast<unsigned char>(' ')] = 2;
}

// Equals the net pen movement of drawGlyph with proportional set; without it the pen moves a plain
// 8 + spacing.
int advance(const XGR_Font& f, unsigned char c, int spacing) { return spacing + 8 - f.leftOffs[c] - f.rightOffs[c]; }

// Draws one glyph with the pen at (*px, y); every pixel is kept inside the frame.
void drawGlyph(const XGR_Font& f, int* px, int y, int colour, unsigned char c, int spacing, int proportional) {
    // Shifts the cell left so that the glyph's inked part starts near the pen: with margin 2 and
    // the pen at 10, the cell starts at 8 and its column 2 lands on 10.
    if (proportional)
        *px -= f.leftOffs[c];
    const unsigned char* rows = f.data + c * f.sy;
    XGR_Screen& s = xgrScreen;
    // Without a frame buffer nothing is drawn, but the pen below still moves.
    if (s.ScreenBuf) {
        for (int r = 0; r < f.sy; ++r) {
            const int yy = y + r;
            if (!rows[r] || yy < 0 || yy >= s.ysize)
                continue;
            unsigned char* line = s.line(yy);
            for (int col = 0; col < 8; ++col) {
                const int xx = *px + col;
                if ((rows[r] & (0x80 >> col)) && xx >= 0 && xx < s.xsize)
                    line[xx] = static_cast<unsigned char>(colour);
            }
        }
    }
    *px += 8 + spacing;
    if (proportional)
        *px -= f.rightOffs[c];
}

void outText(int x, int y, int colour, const char* text, int font, int spacing, int lineSpacing, int proportional,
             bool lines) {
    if (!text)
        return;
    const XGR_Font& f = fontOf(font);
    int px = x, py = y;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        const unsigned char c = *p;
        // With lines off, '\r' and '\n' fall through and are drawn as ordinary glyphs.
        if (lines && c == '\r')
            continue;
        if (lines && c == '\n') {
            px = x;
            py += f.sy + lineSpacing;
            continue;
        }
        // A tab is eight spaces wherever it stands, not a jump to a tab stop; the width functions
        // count it the same way.
        if (c == '\t') {
            for (int i = 0; i < 8; ++i)
                drawGlyph(f, &px, py, colour, ' ', spacing, proportional);
            continue;
        }
        drawGlyph(f, &px, py, colour, c, spacing, proportional);
    }
}

}  // namespace

void XGR_InitFonts() {
    if (fontsReady)
        return;
    xgrFonts[0].sx = 8;
    xgrFonts[0].sy = 16;
    xgrFonts[0].data = xgrFontBitmap(0);
    xgrFonts[1].sx = 8;
    xgrFonts[1].sy = 8;
    xgrFonts[1].data = xgrFontBitmap(1);
    // Needs sy and data set above, as it scans the bitmap rows.
    computeMargins(xgrFonts[0]);
    computeMargins(xgrFonts[1]);
    fontsReady = true;
}

void XGR_ResetFonts() {
    xgrFonts[0] = XGR_Font{};
    xgrFonts[1] = XGR_Font{};
    fontsReady = false;
}

void XGR_OutText(int x, int y, int colour, const char* text, int font, int spacing, int lineSpacing,
                 int proportional) {
    outText(x, y, colour, text, font, spacing, lineSpacing, proportional, true);
}

void XGR_OutTextLine(int x, int y, int colour, const char* text, int font, int spacing, int proportional) {
    outText(x, y, colour, text, font, spacing, 0, proportional, false);
}

int XGR_TextLineWidth(const char* text, int font, int spacing) {
    if (!text)
        return 0;
    const XGR_Font& f = fontOf(font);
    int w = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        w += *p == '\t' ? 8 * advance(f, ' ', spacing) : advance(f, *p, spacing);
    return w;
}

// Returns the widest line; the maximum is taken after each character, so a final line without '\n'
// counts too.
int XGR_TextWidth(const char* text, int font, int spacing) {
    if (!text)
        return 0;
    const XGR_Font& f = fontOf(font);
    int w = 0, widest = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (*p == '\r')
            continue;
        if (*p == '\n') {
            w = 0;
            continue;
        }
        w += *p == '\t' ? 8 * advance(f, ' ', spacing) : advance(f, *p, spacing);
        if (w > widest)
            widest = w;
    }
    return widest;
}

int XGR_TextHeight(const char* text, int font, int lineSpacing) {
    if (!text || !*text)
        return 0;
    const XGR_Font& f = fontOf(font);
    // Each '\n' adds a line, even a trailing one: "a\nb" in font 0 with lineSpacing 2 gives 16 +
    // 18 = 34.
    int h = f.sy;
    for (const char* p = text; *p; ++p)
        if (*p == '\n')
            h += lineSpacing + f.sy;
    return h;
}
