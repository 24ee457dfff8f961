// The interface's bitmap fonts: reading, blank columns, the font tables and the text metrics.
#include "media/aci_font.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "media/aci_picture.h"
#include "media/aci_text.h"
#include "lib/dozuve/xfont.h"
#include "lib/dozuve/xmouse.h"
#include "lib/zurur/xerrh.h"

// Loads bitmap fonts from short-form picture files, trims the blank columns around their glyphs
// and measures text with them. A font passes from file to memory to measured offsets inside
// loadInto, which then puts it into one of two global tables. The metrics and the mouse prompts
// look fonts up in those tables by number, and an empty slot ends the program, so a table must be
// loaded before its fonts are used. Text widths are sums of advance, which relies on the measured
// offsets.
aciFont* aciFntTableS[ACI_SFONT_COUNT] = {};
aciFont* aciFntTableC[ACI_CFONT_COUNT] = {};

XLoadStatus aciFont::read(const uint8_t* bytes, size_t size, const char* name) {
    aciPictureHeader h;
    std::vector<uint8_t> pixels;
    XLoadStatus s = aciReadPicture(bytes, size, aciPictureForm::Short, name, h, pixels);
    // The picture reader's message is replaced, but its subject, the name, is kept. The members
    // are assigned after this test, so a failed read leaves the font as it was.
    if (!s)
        return XLoadStatus::failure("Bad font file", s.subject.c_str(), 1, -1);
    SizeX = h.width;
    SizeY = h.height;
    Size = h.frames;
    data = std::move(pixels);
    // Placeholders until calc_offs runs; they keep both offset vectors as long as the glyph count,
    // which advance checks.
    LeftOffs.assign(static_cast<size_t>(Size), 3);
    RightOffs.assign(static_cast<size_t>(Size), 3);
    return s;
}

XLoadStatus aciFont::load(const char* name) {
    std::vector<uint8_t> bytes;
    XLoadStatus s = aciReadPictureFile(name, bytes);
    if (!s)
        return s;
    return read(bytes.data(), bytes.size(), name);
}

// Takes the smallest blank margin over all rows of a glyph, capped at 3. In an 8-wide glyph with
// ink in columns 2 to 5, left is 2 and right is 2, so with spacing 1 the pen advances 8 + 1 - 2 -
// 2 = 5. A glyph without ink keeps 3 and 3.
void aciFont::calc_offs() {
    LeftOffs.assign(static_cast<size_t>(Size), 3);
    RightOffs.assign(static_cast<size_t>(Size), 3);
    for (int c = 0; c < Size; ++c) {
        const uint8_t* g = glyph(static_cast<unsigned>(c));
        int left = 3, right = 3;
        for (int row = 0; g && row < SizeY; ++row) {
            const uint8_t* p = g + static_cast<size_t>(row) * static_cast<size_t>(SizeX);
            auto ink = [&](uint8_t v) { return (flags & ACI_FONT_COLOUR) ? v != 0 : v == 1; };
            for (int k = 0; k <= SizeX - 2; ++k)
                if (ink(p[k])) {
                    left = std::min(left, k);
                    break;
                }
            for (int k = 0; k <= SizeX - 2; ++k)
                if (ink(p[SizeX - 1 - k])) {
                    right = std::min(right, k);
                    break;
                }
        }
        LeftOffs[static_cast<size_t>(c)] = static_cast<int8_t>(left);
        RightOffs[static_cast<size_t>(c)] = static_cast<int8_t>(right);
    }
    // The space has no ink to measure. In a 6-wide font the cap of 3 on both sides would leave it
    // no advance (6 - 3 - 3 = 0); with 1 and 1 it advances 4.
    if (Size > 32) {
        const int8_t blank = SizeX > 7 ? 3 : 1;
        LeftOffs[32] = RightOffs[32] = blank;
    }
}

const uint8_t* aciFont::glyph(unsigned c) const {
    const size_t cell = static_cast<size_t>(SizeX) * static_cast<size_t>(SizeY);
    if (c >= static_cast<unsigned>(Size) || data.size() < cell * (c + 1))
        return nullptr;
    return data.data() + cell * c;
}

int aciFont::advance(unsigned c, int spacing) const {
    if (c >= static_cast<unsigned>(Size) || c >= LeftOffs.size() || c >= RightOffs.size())
        return 0;
    return SizeX + spacing - LeftOffs[c] - RightOffs[c];
}

// The name lives in a static buffer, so the next call overwrites it; copy it to keep it longer.
const char* aciSFontName(int n) {
    static char name[64];
    std::snprintf(name, sizeof name, "resource/actint/fonts/sfont0%d.bml", n);
    return name;
}

const char* aciCFontName(int n) {
    static char name[64];
    std::snprintf(name, sizeof name, "resource/actint/fonts/cfont0%d.bml", n);
    return name;
}

namespace {

void loadInto(aciFont*& slot, const char* name, int32_t flags) {
    auto* font = new aciFont;
    xtAbortOnFailure(font->load(name));
    // The flags must be set before calc_offs, which picks its ink test from them.
    font->flags = flags;
    font->calc_offs();
    // The old font goes once its replacement is ready. References obtained earlier from this slot
    // dangle from here on.
    delete slot;
    slot = font;
}

// The prompts' output takes one more argument (proportional spacing), which the cfonts always have.
void promptOutText(int x, int y, int colour, const char* text, int font, int spacing, int lineSpacing, int) {
    aciOutTextBuf(x, y, colour, text, font, spacing, lineSpacing);
}

}  // namespace

void aciLoadFontsS() {
    for (int n = 0; n < ACI_SFONT_COUNT; ++n)
        loadInto(aciFntTableS[n], aciSFontName(n), 0);
}

void aciInitFontsC() {
    for (int n = 0; n < ACI_CFONT_COUNT; ++n)
        loadInto(aciFntTableC[n], aciCFontName(n), ACI_FONT_COLOUR);
    // The prompts are switched over after the whole table is filled, because these routines abort
    // on an empty slot.
    XGR_SetPromptOutput(promptOutText);
    XGR_SetPromptTextWidth(aciTextWidth);
    XGR_SetPromptTextHeight(aciTextHeight);
}

void aciFreeFontsC() {
    // Iterating by reference clears the table slot itself; a stale pointer would be deleted again
    // by the next loadInto.
    for (aciFont*& font : aciFntTableC) {
        delete font;
        font = nullptr;
    }
    // The prompts measure and draw with the base library's fonts again.
    XGR_SetPromptOutput(XGR_OutText);
    XGR_SetPromptTextWidth(XGR_TextWidth);
    XGR_SetPromptTextHeight(XGR_TextHeight);
}

const aciFont& aciFontS(int n) {
    if (n < 0 || n >= ACI_SFONT_COUNT || !aciFntTableS[n])
        xtErrorLog.abort("MISSING FONT...", 1, -1);
    return *aciFntTableS[n];
}

const aciFont& aciFontC(int n) {
    if (n < 0 || n >= ACI_CFONT_COUNT || !aciFntTableC[n])
        xtErrorLog.abort("MISSING FONT...", 1, -1);
    return *aciFntTableC[n];
}

namespace {

int sumWidth(const aciFont& f, const char* text, int spacing) {
    int w = 0;
    // Bytes are read as unsigned so that codes above 127 index glyphs 128 to 255. A null text has
    // width 0.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); p && *p; ++p)
        w += f.advance(*p, spacing);
    return w;
}

}  // namespace

int aciTextWidthS(const char* text, int font, int spacing) { return sumWidth(aciFontS(font), text, spacing); }

int aciTextWidthC(const char* text, int font, int spacing) { return sumWidth(aciFontC(font), text, spacing); }

int aciTextWidth(const char* text, int font, int spacing) {
    const aciFont& f = aciFontC(font);
    int widest = 0, w = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); p && *p; ++p) {
        if (*p == '\n') {
            widest = std::max(widest, w);
            w = 0;
        } else if (*p != '\r') {
            w += f.advance(*p, spacing);
        }
    }
    // The last line has no line end to close it, so it is compared here. With advances of 5,
    // "AB\nC" gives 10 at the line end, then 5, and returns 10.
    return std::max(widest, w);
}

int aciTextHeight(const char* text, int font, int spacing) {
    const aciFont& f = aciFontC(font);
    // Even an empty or null text counts as one line, and a trailing line end adds another.
    int lines = 1;
    for (const char* p = text; p && *p; ++p)
        lines += *p == '\n';
    return (f.SizeY + spacing) * lines;
}

int aciFontHeightC(int font) { return aciFontC(font).SizeY; }
