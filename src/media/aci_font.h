// The interface's bitmap fonts: the glyph table record, its blank columns, the sfont and cfont tables and their
// loading, and the text metrics.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "lib/zurur/xreader.h"

// aciFont flags.
enum : int32_t { ACI_FONT_COLOUR = 1 };  // every nonzero pixel is ink (cfonts); clear: only pixels of value 1

constexpr int ACI_SFONT_COUNT = 8;
constexpr int ACI_CFONT_COUNT = 4;

struct aciFont {
    int32_t flags = 0;
    int32_t SizeX = 0, SizeY = 0;  // glyph width and height
    int32_t Size = 0;              // number of glyphs
    std::vector<uint8_t> data;     // glyph c at c x SizeX x SizeY, row by row
    std::vector<int8_t> LeftOffs;  // blank columns on the left of each glyph
    std::vector<int8_t> RightOffs; // and on the right

    // Reads a font image (short-form BML: int16 width, height, count, then the glyphs); negative sizes or fewer
    // glyph bytes than announced fail with "Bad font file" (subject the name). The blank columns are not measured here.
    XLoadStatus read(const uint8_t* bytes, size_t size, const char* name);
    // Reads the file `name` as above.
    XLoadStatus load(const char* name);
    // Measures the blank columns of every glyph (glyph 32 gets 3 and 3 when wider than 7 pixels, else 1 and 1).
    void calc_offs();
    // Glyph c's pixels, or null when the font has no such glyph.
    const uint8_t* glyph(unsigned c) const;
    // The pen advance of glyph c: width + spacing - left - right (0 for a glyph the font does not have).
    int advance(unsigned c, int spacing) const;
};

// The tables of the interface's fonts: an empty slot is null. Fonts loaded by the routines below are owned by
// the tables and kept to the end of the program.
extern aciFont* aciFntTableS[ACI_SFONT_COUNT];
extern aciFont* aciFntTableC[ACI_CFONT_COUNT];

// The file of sfont n ("resource/actint/fonts/sfont0N.bml") and of cfont n ("resource/actint/fonts/cfont0N.bml").
const char* aciSFontName(int n);
const char* aciCFontName(int n);

// Reads and measures the eight sfonts; a font that cannot be read is fatal.
void aciLoadFontsS();
// Reads, flags and measures the four cfonts (a font that cannot be read is fatal), then makes the cfont
// routines the mouse prompts' text output, width and height.
void aciInitFontsC();
// Deletes the loaded colour fonts (only fonts `aciInitFontsC` loaded may stand in the table); the prompts go back
// to the base library's text calls.
void aciFreeFontsC();

// The font of a slot, ending the program with "MISSING FONT..." when the slot is empty or out of the table.
const aciFont& aciFontS(int n);
const aciFont& aciFontC(int n);

// Metrics: a text is a NUL-terminated byte string indexing the glyphs.
int aciTextWidthS(const char* text, int font, int spacing);  // sum of the advances; line ends not special
int aciTextWidthC(const char* text, int font, int spacing);  // the same with a cfont
int aciTextWidth(const char* text, int font, int spacing);   // cfont: the widest line ("\n" ends a line, "\r" ignored)
int aciTextHeight(const char* text, int font, int spacing);  // cfont: (height + spacing) x (1 + line ends)
int aciFontHeightC(int font);
