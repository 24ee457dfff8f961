// Texts in a relief font: pressed into the menu map, copied into byte buffers, measured.
#include <cstdint>

#include "lib/zurur/xerrh.h"
#include "menus/hfont.h"
#include "menus/imap_draw.h"
#include "menus/iscreen_bump.h"

namespace {

// The range test comes first so that the table is not indexed out of bounds. The return
// dereferences the entry unchecked and so relies on the abort not coming back.
const HFont& fontOf(int font) {
    if (font < 0 || font >= iscreenHFontCount || !iscreen_hfonts[font] || !iscreen_hfonts[font]->loaded())
        xtErrorLog.abort("MISSING FONT...", 1, -1);
    return *iscreen_hfonts[font];
}

// A negative terrain selects the plain relief call, and 0 or more the one that also takes a
// terrain type.
void putText(int x, int y, int font, const char* text, int scale, int spacing, int level, int mode, int terrain) {
    const HFont& f = fontOf(font);
    int penX = x, penY = y;
    // Codes are read as unsigned so that 128..255 reach the upper glyphs instead of turning
    // negative.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        const HFontChar* g = f.glyph(*p);
        if (!g)
            continue;
        // The glyph lookup comes before this test, so a font without a glyph for code 10 ignores
        // line feeds altogether.
        if (*p == '\n') {
            penX = x;
            penY += spacing + g->sy;
            continue;
        }
        uint8_t* scaled = iscreen_bump_take(g->size);
        relief_scale(g->sx, g->sy, scale, g->data, scaled);
        if (terrain < 0)
            imap_put_relief(penX - g->leftMargin, penY, g->sx, g->sy, scaled, g->data, level, mode);
        else
            imap_put_relief_terrain(penX - g->leftMargin, penY, g->sx, g->sy, scaled, g->data, level, mode, terrain);
        iscreen_bump_give(g->size);
        // With sx 20, margins 3 and 4 and spacing 2, the 13 inked columns start at the pen and the
        // pen moves 15.
        penX += g->sx + spacing - g->rightMargin - g->leftMargin;
    }
}

}  // namespace

void hfont_put_text(int x, int y, int font, const char* text, int, int scale, int spacing, int level, int mode) {
    putText(x, y, font, text, scale, spacing, level, mode, -1);
}

void hfont_put_text_terrain(int x, int y, int font, const char* text, int, int scale, int spacing, int level,
                            int mode, int terrain) {
    // The mask keeps the type in 0..15, so even -1 arrives as 15 and cannot select the plain path.
    putText(x, y, font, text, scale, spacing, level, mode, terrain & 15);
}

void hfont_text_to_buffer(int x, int y, int font, int buf_w, int buf_h, const char* text, uint8_t* buf, int, int,
                          int spacing) {
    const HFont& f = fontOf(font);
    int penX = x, penY = y;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        const HFontChar* g = f.glyph(*p);
        if (!g)
            continue;
        if (*p == '\n') {
            penX = x;
            penY += spacing + g->sy;
            continue;
        }
        buffer_put_relief(penX - g->leftMargin, penY, g->sx, g->sy, buf_w, buf_h, g->data, buf);
        penX += g->sx + spacing - g->rightMargin - g->leftMargin;
    }
}

// Uses the font's SizeX where drawing uses each glyph's sx, so it equals the pen's travel on one
// line only if those agree. Lines of a longer text are added together.
int hfont_text_width(const char* text, int font, int spacing) {
    const HFont& f = fontOf(font);
    int width = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        if (const HFontChar* g = f.glyph(*p))
            width += f.SizeX + spacing - g->leftMargin - g->rightMargin;
    return width;
}
