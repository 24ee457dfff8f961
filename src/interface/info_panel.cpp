// The interface's info panels: line records, drawing centred lines in the panel's colours, flushing.
#include "interface/info_panel.h"

#include <cstring>
#include <vector>

#include "media/aci_font.h"
#include "interface/aci_scheme.h"
#include "media/aci_text.h"
#include "lib/dozuve/xgraph.h"
#include "lib/zurur/xerrh.h"

namespace {

// The successor is read before the delete, and the list is cleared afterwards so that it keeps no
// pointers to freed records.
void freeAll(aciElementList& list) {
    aciElement* e = list.head;
    while (e) {
        aciElement* n = e->next;
        delete e;
        e = n;
    }
    list.clear();
}

}  // namespace

InfoPanel::~InfoPanel() {
    freeAll(lines);
    freeAll(spare);
}

// Takes a record from the spare list before allocating one. A reused record still holds its former
// line, so text, font and colour are all overwritten. It must leave the spare list before it is
// linked, since it has one pair of links for both.
void InfoPanel::add_line(const char* text, int lineFont, int colour) {
    InfoPanelLine* l = nullptr;
    if (spare.head) {
        l = static_cast<InfoPanelLine*>(spare.head);
        spare.unlink(l);
    } else {
        l = new InfoPanelLine;
    }
    l->text = text ? text : "";
    l->font = lineFont;
    l->colour = colour;
    lines.link(l);
}

void InfoPanel::add_lines(int count, const char* const* texts, int lineFont, int colour) {
    for (int i = 0; i < count && texts; ++i)
        add_line(texts[i], lineFont, colour);
}

// Records move to the spare list instead of being freed, so refilling the panel needs no new ones;
// the destructor frees both lists.
void InfoPanel::clear() {
    while (lines.head) {
        aciElement* e = lines.head;
        lines.unlink(e);
        spare.link(e);
    }
}

// An empty name means that picture is not wanted and counts as success. If the second picture
// fails, the background stays loaded until free_pictures.
XLoadStatus InfoPanel::load_pictures() {
    if (!backName.empty()) {
        background.flags &= ~(BML_BMP_FORM | BML_NO_OFFSET);
        XLoadStatus s = background.load(backName.c_str());
        if (!s)
            return s;
    }
    if (!ibsName.empty())
        return ibs.load(ibsName.c_str());
    return XLoadStatus::success();
}

void InfoPanel::free_pictures() {
    background.free_data();
    ibs.free_data();
}

void InfoPanel::redraw() {
    std::vector<uint8_t> own;
    aciBuffer buf;
    // Without a buffer to draw in, IP_REDRAW stays set and the redraw remains pending.
    if (!aciRedrawBuffer(town, sizeX, sizeY, own, buf))
        return;
    const int fill = backColour == -1 ? aciSchemeByte(0) : backColour;
    // Rows are filled one by one because the pitch may be larger than the visible width.
    for (int r = 0; r < buf.height; ++r)
        std::memset(buf.pixels + static_cast<size_t>(r) * static_cast<size_t>(buf.pitch), fill,
                    static_cast<size_t>(buf.columns()));
    const bool colour = flags & IP_RANGE_FONT;
    const int h = colour ? aciFontC(font).SizeY : aciFontS(font).SizeY;
    const int n = lines.count;
    // Centres the block of lines, counting a gap after the last one too. Three lines of 12 with
    // vSpace 2 take 42, so a height of 60 starts them at 9. With offsY 0, a height of 40 gives -1
    // and ends the program, while 41 still passes because -1 / 2 rounds to 0.
    int ly = offsY + (sizeY - n * (h + vSpace)) / 2;
    if (ly < 0)
        xtErrorLog.abort("InfoPanel overflow...", 1, -1);
    // From the oldest line to the newest: the order they were added.
    for (aciElement* e = lines.tail; n > 0; e = aciNextLinked(e)) {
        const auto* l = static_cast<const InfoPanelLine*>(e);
        const int lineFont = l->font == -1 ? font : l->font;
        const char* text = l->text.c_str();
        const int width = colour ? aciTextWidthC(text, font, hSpace) : aciTextWidthS(text, font, hSpace);
        const int lx = (flags & IP_NO_ALIGN) ? offsX : offsX + (sizeX - width) / 2;
        // Range fonts take two pairs of values, each with one in the low and one in the high half.
        // The line's colour selects the scheme's pairs, two fixed scheme bytes, or pairs packed in
        // the number itself.
        if (colour) {
            int c = 0, s = 0;
            if (l->colour == -1) {
                c = aciSchemeByte(50) | (aciSchemeByte(51) << 16);
                s = aciSchemeByte(52) | (aciSchemeByte(53) << 16);
            } else if (l->colour >= 0 && l->colour <= 0xFFFF) {
                c = aciSchemeByte(51);
                s = aciSchemeByte(53);
            } else {
                // The four bytes are spread over both pairs: 0x04030201 gives c = 0x00020001 and s
                // = 0x00040003. Going through an unsigned value keeps the sign bit of a negative
                // colour out of the shifts.
                const uint32_t w = static_cast<uint32_t>(l->colour);
                c = static_cast<int>((w & 0xff) | ((w >> 8) & 0xff) << 16);
                s = static_cast<int>(((w >> 16) & 0xff) | ((w >> 24) & 0xff) << 16);
            }
            aciOutText2(lx, ly, lineFont, c, s, text, buf, hSpace);
        } else {
            // For these fonts the line's colour is only a switch: -1 picks the first set of scheme
            // bytes, any other value the second, whatever its number.
            const int c = l->colour == -1
                              ? aciSchemeByte(1) | aciSchemeByte(42) << 8 | aciSchemeByte(2) << 16 |
                                    aciSchemeByte(41) << 24
                              : aciSchemeByte(2) | aciSchemeByte(41) << 8;
            aciOutTextBufS(lx, ly, lineFont, c, text, buf, hSpace);
        }
        ly += h + vSpace;
        // The newest line is at the head, so drawing ends there; n only keeps an empty list out of
        // the loop.
        if (e == lines.head)
            break;
    }
    // A town panel has been drawn straight into its target. Otherwise the private buffer goes to
    // the screen, and the frame picture has to follow it or it would be covered.
    if (!town) {
        xgrScreen.putspr(x, y, sizeX, sizeY, own.data(), XGR_BLACK_FON);
        if (!ibs.data.empty())
            ibs.redraw();
    }
    flags = (flags & ~IP_REDRAW) | IP_FLUSH;
}

// With a background loaded, its rectangle is flushed instead of the panel's own. A town panel just
// drops the flag.
void InfoPanel::flush() {
    if (!town) {
        if (background.frame(0))
            xgrScreen.flush_rect(background.OffsX, background.OffsY, background.SizeX, background.SizeY);
        else
            xgrScreen.flush_rect(x, y, sizeX, sizeY);
    }
    flags &= ~IP_FLUSH;
}
