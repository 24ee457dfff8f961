// The animation layer's map pieces: their frame data, the open layers, hiding an offered item and opening on a
// click.
#include <algorithm>
#include <cstdlib>

#include "interface/aci_ml.h"
#include "media/aci_picture.h"
#include "interface/aci_trade.h"
#include "menus/imap.h"
#include "menus/imap_draw.h"

namespace {

// Bits 2 to 5 of an attribute byte carry the material, so (a >> 2) & 15 is its index in
// keptMaterial.
constexpr uint8_t materialBits = 0x3C;
constexpr uint8_t doubleLevel = 0x40;
// Materials that a map piece's open layers leave alone (the brush's table as the program starts).
constexpr bool keptMaterial[16] = {true, false, false, false, false, true, false, false,
                                   false, false, true, false, false, false, false, false};

XLoadStatus badFrameData(const std::string& name) {
    return XLoadStatus::failure("Bad aciML_ItemData::frameData...", name.empty() ? nullptr : name.c_str(), 1, -1);
}

// Lines of the menu map (its height while it is open, else the window's 600).
int mapLines() { return imapMap && imapMap->H > 0 ? imapMap->H : 600; }

}  // namespace

// All checks come before the first assignment, so a failed read leaves the piece's rectangle and
// layers as they were.
XLoadStatus aciML_ItemData::read(const uint8_t* data, size_t size) {
    XReader in(data, size);
    const int w = in.s16(), h = in.s16(), layers = in.s16(), px = in.s16(), py = in.s16();
    if (in.failed() || layers != 2 || w < 0 || h < 0)
        return badFrameData(fname);
    const size_t area = static_cast<size_t>(w) * static_cast<size_t>(h);
    // Both layers must still be in the data before either span is taken. With an area of 0 the
    // pointers stay null, and the copy loop below then has no cells to read.
    if (!in.fits(static_cast<int64_t>(area), 2))
        return badFrameData(fname);
    const uint8_t* heights = area ? in.span(area) : nullptr;
    const uint8_t* attributes = area ? in.span(area) : nullptr;
    // The rectangle is cut to the menu map.
    const int x0 = std::max(px, 0), y0 = std::max(py, 0);
    // A piece 50 wide at px -10 gives x0 0 and x1 40: 40 columns are kept, and column c is read
    // from column c + 10 of the file.
    const int x1 = std::min(px + w, imapWidth), y1 = std::min(py + h, mapLines());
    int cw = std::max(x1 - x0, 0), ch = std::max(y1 - y0, 0);
    if (!cw || !ch)
        cw = ch = 0;
    x = x0;
    y = y0;
    sx = cw;
    sy = ch;
    const size_t cut = static_cast<size_t>(cw) * static_cast<size_t>(ch);
    closed.assign(cut * 2, 0);
    for (int r = 0; r < ch; ++r)
        for (int c = 0; c < cw; ++c) {
            // The source index steps by the file's width w and the target index by the cut width
            // cw; mixing them up would shear the picture.
            const size_t from = static_cast<size_t>(y0 - py + r) * static_cast<size_t>(w) + static_cast<size_t>(x0 - px + c);
            const size_t to = static_cast<size_t>(r) * static_cast<size_t>(cw) + static_cast<size_t>(c);
            closed[to] = heights[from];
            closed[cut + to] = attributes[from];
        }
    // The open layers: double-level cells of materials the brush may not touch are lowered.
    open = closed;
    for (size_t k = 0; k < cut; ++k) {
        const uint8_t a = closed[cut + k];
        if (!(a & doubleLevel) || keptMaterial[(a >> 2) & 15])
            continue;
        const int old = closed[k];
        // The height is mirrored about the base level at half its distance: with level 128, 200
        // becomes 92 and 100 becomes 142.
        int n = std::max(0, level - (old - level) / 2);
        // A height equal to the level would map to itself, so 128 becomes 127. coverage and
        // open_up know an opened cell only by its two heights being different.
        if (n == old)
            --n;
        open[k] = static_cast<uint8_t>(std::clamp(n, 0, 255));
        // The material becomes 7 while the other four bits, doubleLevel among them, stay: 0x44
        // turns into 0x5C.
        open[cut + k] = static_cast<uint8_t>((a & 0xC3) | 0x1C);
    }
    return XLoadStatus::success();
}

XLoadStatus aciML_ItemData::load() {
    std::vector<uint8_t> bytes;
    XLoadStatus s = aciReadPictureFile(fname.c_str(), bytes);
    if (!s)
        return s;
    return read(bytes.data(), bytes.size());
}

// Swapping with an empty vector gives the memory back, which clear would not do. The zero size
// makes redraw, coverage and open_up return at once, and fname, code and level stay for a later
// load.
void aciML_ItemData::free() {
    std::vector<uint8_t>().swap(closed);
    std::vector<uint8_t>().swap(open);
    sx = sy = 0;
    flags = 0;
}

void aciML_ItemData::redraw() {
    if (!imapMap || sx <= 0 || sy <= 0)
        return;
    const std::vector<uint8_t>& layers = (flags & ML_ITEM_HIDES) ? closed : open;
    const size_t area = static_cast<size_t>(sx) * static_cast<size_t>(sy);
    imap_write_rows(x, y, sx, sy, layers.data());
    imap_write_attr_rows(x, y, sx, sy, layers.data() + area);
    // Reshading waits until heights and attributes are both written. It takes the end corner,
    // whereas the calls after it take a width and a height.
    imap_redraw_lines(x, y, x + sx, y + sy);
    imap_show_window(x, y, sx, sy);
    if (iMLDispatcher)
        iMLDispatcher->flush_rect(x, y, sx, sy);
}

void aciML_ItemData::coverage(int& changed, int& covered) const {
    changed = covered = 0;
    if (!imapMap || sx <= 0 || sy <= 0)
        return;
    const size_t area = static_cast<size_t>(sx) * static_cast<size_t>(sy);
    std::vector<uint8_t> attributes(area);
    imap_read_attr(x, y, sx, sy, attributes.data());
    for (size_t k = 0; k < area; ++k)
        if (open[k] != closed[k]) {
            ++changed;
            if (attributes[k] & doubleLevel)
                ++covered;
        }
}

// Merges into the map as it is now instead of overwriting it, so ground already changed inside the
// rectangle is respected. It only writes the map data; the caller must reshade, show and queue the
// rectangle.
void aciML_ItemData::open_up() {
    if (!imapMap || sx <= 0 || sy <= 0)
        return;
    const size_t area = static_cast<size_t>(sx) * static_cast<size_t>(sy);
    std::vector<uint8_t> heights(area), attributes(area);
    imap_read_heights(x, y, sx, sy, heights.data());
    imap_read_attr(x, y, sx, sy, attributes.data());
    // Cells are taken in pairs: the even one decides, and the odd one after it is written only
    // along with it.
    for (size_t i = 0; i < area; i += 2) {
        if (open[i] == closed[i])
            continue;
        // Ground already lower than the open layer stays: with an open height of 92, a map height
        // of 200 drops to 92 but 80 remains 80.
        heights[i] = std::min(heights[i], open[i]);
        attributes[i] = static_cast<uint8_t>((attributes[i] & ~materialBits) | (open[area + i] & materialBits));
        // The merge touched only the material bits, so this tests the map's own doubleLevel bit.
        // Where it is set, the odd cell keeps its height and material.
        if (!(attributes[i] & doubleLevel) && i + 1 < area) {
            heights[i + 1] = heights[i];
            attributes[i + 1] =
                static_cast<uint8_t>((attributes[i + 1] & ~materialBits) | (open[area + i + 1] & materialBits));
        }
    }
    imap_write_rows(x, y, sx, sy, heights.data());
    imap_write_attr_rows(x, y, sx, sy, attributes.data());
}

void iML_DataSet::hide_item(int code) {
    // This check guarantees that the random draw below can end, and that n is not 0 in the modulo.
    const bool any = std::any_of(items.begin(), items.end(), [code](const auto& p) { return p->code == code; });
    if (!any)
        return;
    const int n = static_cast<int>(items.size());
    // Drawing until a piece fits gives each piece with the code the same chance.
    for (;;) {
        aciML_ItemData& p = *items[static_cast<size_t>(std::rand() % n)];
        if (p.code == code) {
            p.flags |= ML_ITEM_HIDES;
            return;
        }
    }
}

void iML_DataSet::click(int px, int py) {
    for (const auto& ip : items) {
        aciML_ItemData& p = *ip;
        if (!(p.flags & ML_ITEM_HIDES) || !p.contains(px, py))
            continue;
        int changed = 0, covered = 0;
        p.coverage(changed, covered);
        // A third of the changed cells is enough to block: of 90, 29 covered cells let the piece
        // open and 30 do not. A piece without changed cells does not open either.
        if (covered * 3 >= changed)
            continue;
        p.open_up();
        // Without the flag, redraw writes the open layers from now on and further clicks pass this
        // piece by.
        p.flags &= ~ML_ITEM_HIDES;
        imap_redraw_lines(p.x, p.y, p.x + p.sx, p.y + p.sy);
        imap_show_window(p.x, p.y, p.sx, p.sy);
        if (iMLDispatcher)
            iMLDispatcher->flush_rect(p.x, p.y, p.sx, p.sy);
        aciTakeOfferedItem(p.code);
        return;
    }
}
