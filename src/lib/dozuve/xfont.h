// The two built-in bitmap fonts (8x16 and 8x8, code page 866 order) and plain text drawing into the frame.
#pragma once

struct XGR_Font {
    int sx = 8;   // glyph width
    int sy = 0;   // glyph height: 16 for font 0, 8 for font 1
    const unsigned char* data = nullptr;  // 256 glyphs of sy bytes, most significant bit leftmost
    unsigned char leftOffs[256] = {};     // left margin of each glyph (0..3)
    unsigned char rightOffs[256] = {};    // right margin of each glyph (0..3)
};

// Font records 0 and 1, valid after XGR_InitFonts.
extern XGR_Font xgrFonts[2];

void XGR_InitFonts();
// As at start-up: the font records empty until the next XGR_InitFonts or text call.
void XGR_ResetFonts();
void XGR_OutText(int x, int y, int colour, const char* text, int font, int spacing, int lineSpacing,
                 int proportional);
void XGR_OutTextLine(int x, int y, int colour, const char* text, int font, int spacing, int proportional);
int XGR_TextLineWidth(const char* text, int font, int spacing);
int XGR_TextWidth(const char* text, int font, int spacing);
int XGR_TextHeight(const char* text, int font, int lineSpacing);

// The raw glyph bitmaps (font 0: 4096 bytes, font 1: 2048 bytes).
extern const unsigned char* xgrFontBitmap(int font);
