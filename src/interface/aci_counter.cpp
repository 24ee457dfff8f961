// The interface's counters: preparing, drawing the number in its cells, flushing.
#include "interface/aci_counter.h"

#include "menus/iscreen_records.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "interface/aci_trade.h"
#include "media/aci_font.h"
#include "interface/aci_scheme.h"
#include "media/aci_text.h"
#include "lib/dozuve/xgraph.h"

namespace {

// The value of a counter of id 2: nothing writes it.
const int32_t idleValue = 0;

}  // namespace

// Must run before redraw, which relies on the size and value source set here. A failed picture
// load returns before either is set. With a cell size of 20 and 6 digits the counter is 21 * 6 =
// 126 wide and 21 high; an unknown id has no source and shows 0.
XLoadStatus aciCounter::prepare() {
    if (!ibsName.empty()) {
        XLoadStatus s = ibs.load(ibsName.c_str());
        if (!s)
            return s;
    }
    const int c = aciCellSize;
    sizeX = (c + 1) * maxDigits;
    sizeY = c + 1;
    switch (id) {
    case 1: value = &aciCash; break;
    case 2: value = &idleValue; break;
    default: value = nullptr; break;
    }
    return XLoadStatus::success();
}

void aciCounter::free_picture() { ibs.free_data(); }

bool aciRedrawBuffer(const aciTownTarget* town, int sizeX, int sizeY, std::vector<uint8_t>& own, aciBuffer& buf) {
    if (town) {
        if (!town->buffer.pixels)
            return false;
        buf = town->buffer;
        if (const iScrBitmapElement* e = town->source) {
            // The buffer's pitch and height were filled in separately from the picture, so the
            // picture must really hold that many bytes before its pixels are used; a picture whose
            // pixels were freed fails here too.
            if (e->pixels.empty() || e->pixels.size() < static_cast<size_t>(buf.pitch) * static_cast<size_t>(buf.height))
                return false;
            buf.pixels = const_cast<uint8_t*>(e->pixels.data());
        }
        if (town->changed)
            *town->changed = 1;
        if (town->objectFlags)
            *town->objectFlags |= ISCR_OBJ_REDRAW_NEXT | ISCR_OBJ_RESHADE;
        return true;
    }
    if (sizeX <= 0 || sizeY <= 0)
        return false;
    // buf points into own, so the caller must keep own alive and unresized for as long as it
    // draws.
    own.assign(static_cast<size_t>(sizeX) * static_cast<size_t>(sizeY), 0);
    buf = aciBuffer{own.data(), sizeX, sizeY, sizeX};
    return true;
}

void aciCounter::redraw() {
    lastValue = current();
    const int c = aciCellSize;
    std::vector<uint8_t> own;
    aciBuffer buf;
    // Returning here leaves CN_REDRAW set, so the request stays pending until there is a buffer to
    // draw into.
    if (!aciRedrawBuffer(town, sizeX, sizeY, own, buf))
        return;
    // The clearing is bounded by the buffer as well as by the counter, since a town buffer may be
    // smaller than the counter.
    const int rows = std::min(sizeY, buf.height), columns = std::min(sizeX, buf.columns());
    for (int r = 0; r < rows; ++r)
        std::memset(buf.pixels + static_cast<size_t>(r) * static_cast<size_t>(buf.pitch), 0,
                    static_cast<size_t>(std::max(columns, 0)));
    // The shared mask serves only if it was made for this cell size. It is copied, so recolouring
    // below leaves the shared one as it was.
    std::vector<uint8_t> cell =
        aciCellMaskSize == c && !aciCellMask.empty() ? aciCellMask : aciMakeHexMask(c);
    if (!cell.empty()) {
        aciRecolour(1, aciSchemeByte(0), c + 1, c + 1, cell.data());
        aciRecolour(2, aciSchemeByte(0), c + 1, c + 1, cell.data());
        for (int i = 0; i < maxDigits; ++i)
            aciPutSprite(i * c, 0, c + 1, c + 1, cell.data(), buf);
    }
    text = std::to_string(lastValue);
    // A number longer than the counter shows its lowest digits.
    if (maxDigits >= 0 && text.size() > static_cast<size_t>(maxDigits))
        text.erase(0, text.size() - static_cast<size_t>(maxDigits));
    const bool colour = flags & CN_RANGE_FONT;
    const aciFont& f = colour ? aciFontC(font) : aciFontS(font);
    const int length = static_cast<int>(text.size());
    // Digits are aligned to the right: with c = 20, six cells and the text 42, the first digit
    // starts at 4 * 21 = 84 plus half the space the glyph leaves in its cell.
    int px = (maxDigits - length) * (c + 1) + (c + 1 - f.SizeX) / 2;
    const int py = (c + 1 - f.SizeY) / 2;
    for (const char ch : text) {
        if (colour)
            aciOutChar2(px, py, font, aciSchemeByte(51), aciSchemeByte(53), static_cast<unsigned char>(ch), buf);
        else
            aciOutGlyphBufS(px, py, font, aciSchemeByte(28) | (aciSchemeByte(43) << 8), static_cast<unsigned char>(ch),
                            buf);
        px += c;
    }
    // Only the counter's own buffer is put on the screen here, with the picture drawn after it and
    // so on top. A town buffer reaches the screen through its object, which aciRedrawBuffer has
    // marked for redrawing.
    if (!town) {
        xgrScreen.putspr(x, y, sizeX, sizeY, own.data(), 0);
        if (!ibs.data.empty())
            ibs.redraw();
    }
    flags = (flags & ~CN_REDRAW) | CN_FLUSH;
}

void aciCounter::flush() {
    // With a picture loaded, its rectangle is flushed in place of the counter's own.
    if (!ibs.data.empty())
        xgrScreen.flush_rect(ibs.PosX, ibs.PosY, ibs.SizeX, ibs.SizeY);
    else
        xgrScreen.flush_rect(x, y, sizeX, sizeY);
    flags &= ~CN_FLUSH;
}
