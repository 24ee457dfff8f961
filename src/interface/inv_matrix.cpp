// The inventory matrices and their items: geometry, placement, slots, search and drawing.
#include "interface/inv_matrix.h"

#include <algorithm>

#include "media/aci_buffer_draw.h"
#include "media/aci_picture.h"
#include "interface/aci_scheme.h"
#include "media/aci_text.h"
#include "media/aci_font.h"
#include "lib/dozuve/xgraph.h"
#include "menus/imap.h"
#include "menus/imap_draw.h"

namespace {

// Where the town screens put the interface's pictures in the menu map.
constexpr int townOffsetX = 800;
// Both putPicture and the whole-matrix drawing in redraw pass this level, so cells and items land
// on the same one in the menu map.
constexpr unsigned townLevel = 300;

// Testing the low bit also works for negative offsets, where v % 2 would give -1 instead of 1.
bool odd(int v) { return (v & 1) != 0; }

// The cell mask of the current size, built when missing or of another size.
const std::vector<uint8_t>& cellMask() {
    // The reference is to the shared mask and holds until the next rebuild. The mask may still be
    // empty afterwards, which draw_cell and redraw check for.
    if (aciCellMask.empty() || aciCellMaskSize != aciCellSize)
        aciBuildCellMask();
    return aciCellMask;
}

// The cell picture in the colours of a cell's state.
std::vector<uint8_t> cellPicture(const invCell& cell, bool occupied, bool marked) {
    // Each slot type has four scheme bytes from 4 * slotType + 6 on: free and occupied outline,
    // then free and occupied inside. Type 2 uses 14, 15, 16 and 17. Cells without a slot (-1)
    // share the set of type 0. Marking replaces the outline alone, so a marked cell still shows
    // whether it is occupied.
    const int base = cell.slotType == -1 ? 0 : 4 * cell.slotType;
    const int outline = marked ? aciSchemeByte(23) : aciSchemeByte(base + (occupied ? 7 : 6));
    const int inside = aciSchemeByte(base + (occupied ? 9 : 8));
    std::vector<uint8_t> pic = cellMask();
    // Mask value 1 is the outline and 2 the inside; anything else becomes 0, the value the drawing
    // calls leave transparent.
    for (uint8_t& b : pic)
        b = b == 1 ? static_cast<uint8_t>(outline) : b == 2 ? static_cast<uint8_t>(inside) : 0;
    return pic;
}

// The colour of an item's number mark by its slot type.
int numberColour(int slotType) {
    switch (slotType) {
    case -1: return aciSchemeByte(24);
    case 1: return aciSchemeByte(25);
    case 2: return aciSchemeByte(26);
    case 3: return aciSchemeByte(27);
    default: return 0;
    }
}

// A picture put transparently on the screen, or in town into the menu map's colour plane at x + 800.
void putPicture(int x, int y, int w, int h, const uint8_t* data) {
    if (w <= 0 || h <= 0 || !data)
        return;
    if (aciTownMode)
        imap_put_masked(x + townOffsetX, y, w, h, data, townLevel, 0);
    else
        xgrScreen.putspr(x, y, w, h, data, 0);
}

// Shows a rectangle of the menu map through its window (nothing while no map is open).
void showWindow(int x, int y, int w, int h) {
    if (imapMap)
        imap_show_window(x + townOffsetX, y, w, h);
}

}  // namespace

// The cells form a honeycomb: odd rows are shifted right by half a cell, and rows lie three
// quarters of a cell apart. With c = 32, column 2 of row 3 starts at x = 64 + 16 = 80, y = 3 * 24
// = 72.
void aciCellCorner(int c, int i, int j, int& x, int& y) {
    x = i * c + (odd(j) ? c / 2 : 0);
    y = j * (c - c / 4);
}

void aciCellCentre(int c, int i, int j, int& x, int& y) {
    aciCellCorner(c, i, j, x, y);
    x += c / 2;
    y += c / 2;
}

// Reverses aciCellCorner for a point relative to the matrix, treating each row as a plain band
// three quarters of a cell high. With c = 32, the point (90, 80) gives row 80 / 24 = 3, then
// column (90 - 16) / 32 = 2. Division rounds toward zero, so the half-cell gap left of an odd row
// counts as column 0. The outputs are usable only when true is returned.
bool aciCellUnder(int c, int px, int py, int columns, int rows, int& column, int& row) {
    const int pitch = c - (c >> 2);
    if (c <= 0 || pitch <= 0)
        return false;
    row = py / pitch;
    if (odd(row))
        px -= c >> 1;
    column = px / c;
    return column >= 0 && column < columns && row >= 0 && row < rows;
}

// ---- invItem ----

XLoadStatus invItem::load_picture() {
    // The flag is set only after reading and decoding have both succeeded, so a failed load is
    // tried again on the next call.
    if (flags & INV_ITEM_PICTURE)
        return XLoadStatus::success();
    std::vector<uint8_t> bytes;
    XLoadStatus s = aciReadPictureFile(pictureName.c_str(), bytes);
    if (!s)
        return s;
    aciPictureHeader h;
    s = aciReadPicture(bytes.data(), bytes.size(), aciPictureForm::Bmp, pictureName.c_str(), h, picture);
    if (!s)
        return s;
    picWidth = h.width;
    picHeight = h.height;
    flags |= INV_ITEM_PICTURE;
    return s;
}

// Clearing alone would keep the memory, hence the shrink. The width and height stay, so redraw
// compares them with the number of bytes before it draws.
void invItem::free_picture() {
    flags &= ~INV_ITEM_PICTURE;
    picture.clear();
    picture.shrink_to_fit();
}

void invItem::compute_box(int c) {
    if (shapeX.empty()) {
        // One cell: the picture centred on the anchor cell.
        boxWidth = boxHeight = c;
        anchorX = anchorY = c / 2;
        return;
    }
    // The limits start at 0, so the box takes in the offset (0, 0) even if the shape does not list
    // it.
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (int k = 0; k < shapeLength(); ++k) {
        // X counts half cells, since odd rows are shifted by one half. For offsets (0,0), (1,0),
        // (0,1) and c = 32, X is 0, 2, 1, so the box is 32 + 2 * 16 = 64 wide and 32 + 24 = 56
        // high.
        const int X = 2 * shapeX[static_cast<size_t>(k)] + (odd(shapeY[static_cast<size_t>(k)]) ? 1 : 0);
        const int Y = shapeY[static_cast<size_t>(k)];
        minX = std::min(minX, X);
        maxX = std::max(maxX, X);
        minY = std::min(minY, Y);
        maxY = std::max(maxY, Y);
    }
    // The anchor is the centre of the shape's first cell, measured from the box's corner; in the
    // same example it is (16, 16).
    const int X0 = 2 * shapeX[0] + (odd(shapeY[0]) ? 1 : 0), Y0 = shapeY[0];
    boxWidth = c + (maxX - minX) * (c / 2);
    boxHeight = c + (maxY - minY) * (c - c / 4);
    anchorX = (c / 2) * (X0 - minX + 1);
    anchorY = c / 2 + (c - c / 4) * (Y0 - minY);
}

// The caller owns the new item until a successful put hands it to a matrix.
invItem* invItem::copy() const {
    auto* it = new invItem;
    it->take_template(*this);
    return it;
}

// Column, row and serial are not taken over, as they belong to a placement and are set by put or
// its caller. The picture flag travels with the picture bytes, so load_picture on the copy returns
// at once. The menu is the template's own, not a duplicate.
void invItem::take_template(const invItem& t) {
    name = t.name;
    id = t.id;
    classType = t.classType;
    flags = t.flags | INV_ITEM_COPY;
    slotType = t.slotType;
    picWidth = t.picWidth;
    picHeight = t.picHeight;
    shapeX = t.shapeX;
    shapeY = t.shapeY;
    eventCode = t.eventCode;
    comments = t.comments;
    params = t.params;
    promptText = t.promptText;
    paramTemplate = t.paramTemplate;
    hasParamTemplate = t.hasParamTemplate;
    videos = t.videos;
    anchorX = t.anchorX;
    anchorY = t.anchorY;
    boxWidth = t.boxWidth;
    boxHeight = t.boxHeight;
    numIndex = t.numIndex;
    pictureName = t.pictureName;
    picture = t.picture;
    menu = t.menu;
    partData = t.partData;
}

void invItem::cell_of(int k, int col, int rw, int& cx, int& cy) const {
    // An item without a shape, or an index outside it, stands for the anchor cell itself.
    if (shapeX.empty() || k < 0 || k >= shapeLength()) {
        cx = col;
        cy = rw;
        return;
    }
    const int dx = shapeX[static_cast<size_t>(k)], dy = shapeY[static_cast<size_t>(k)];
    // Offsets are written for an anchor in an even row. From an odd row an odd step lands in an
    // unshifted row, so one more column is needed to keep the shape. Anchor (2, 3) with offset (0,
    // 1) gives (3, 4): with c = 32 that goes from x 80 to 96, half a cell right, just as from an
    // even row.
    cx = col + dx + (odd(rw) && odd(dy) ? 1 : 0);
    cy = rw + dy;
}

// Places the box so that its anchor lies on the centre of the item's cell, then centres the
// picture in the box. compute_box must have been run with the present aciCellSize, or the two
// would not match. A 64 by 56 box anchored at (16, 16) in cell (0, 0), with c = 32, puts a 50 by
// 40 picture at (7, 8).
aciRect invItem::rect(int mx, int my) const {
    int cx = 0, cy = 0;
    aciCellCentre(aciCellSize, column, row, cx, cy);
    aciRect r;
    r.x = mx + cx + boxWidth / 2 - anchorX - picWidth / 2;
    r.y = my + cy + boxHeight / 2 - anchorY - picHeight / 2;
    r.w = picWidth;
    r.h = picHeight;
    return r;
}

void invItem::redraw(int mx, int my, int number, int flush) const {
    const aciRect r = rect(mx, my);
    // A freed or short picture is skipped rather than read past its end. Negative sizes are raised
    // to 0 before the conversion, which would otherwise make them huge.
    if (picture.size() >= static_cast<size_t>(std::max(0, picWidth)) * static_cast<size_t>(std::max(0, picHeight)))
        putPicture(r.x, r.y, picWidth, picHeight, picture.data());
    // The serial number is drawn into a zeroed buffer the size of one cell, so only its digits
    // reach the picture below. numIndex picks the shape cell that carries it.
    if (number) {
        const int c = aciCellSize;
        std::vector<uint8_t> mark(static_cast<size_t>(c) * static_cast<size_t>(c), 0);
        const aciFont& f = aciFontS(1);
        const aciBuffer buf{mark.data(), c, c, c};
        aciOutNumberBufS(c / 2 - f.SizeX / 2, c / 2 - f.SizeY / 2, 1, numberColour(slotType), serial, buf, 1);
        int nx = 0, ny = 0, px = 0, py = 0;
        cell_of(numIndex, column, row, nx, ny);
        aciCellCentre(c, nx, ny, px, py);
        putPicture(mx + px - c / 2, my + py - c / 2, c, c, mark.data());
    }
    // In town the flush request has no effect; the caller shows the map window instead, as
    // draw_changes does.
    if (flush && !aciTownMode)
        xgrScreen.flush_rect(r.x, r.y, r.w, r.h);
}

// ---- invMatrix ----

invMatrix::invMatrix(int columns, int rows) { make_cells(columns, rows); }

invMatrix::~invMatrix() { free(); }

// Negative sizes become 0. Existing cells are replaced, so their links to items are lost while the
// item list stays as it is.
void invMatrix::make_cells(int columns, int rows) {
    msizeX = std::max(0, columns);
    msizeY = std::max(0, rows);
    cells.assign(static_cast<size_t>(msizeX) * static_cast<size_t>(msizeY), invCell{});
}

invCell* invMatrix::cell(int column, int row) {
    if (column < 0 || row < 0 || column >= msizeX || row >= msizeY)
        return nullptr;
    const size_t i = static_cast<size_t>(row) * static_cast<size_t>(msizeX) + static_cast<size_t>(column);
    // free() empties the cells but keeps msizeX and msizeY, so the index is also checked against
    // the real size.
    return i < cells.size() ? &cells[i] : nullptr;
}

const invCell* invMatrix::cell(int column, int row) const { return const_cast<invMatrix*>(this)->cell(column, row); }

// Sizes already set are kept. Otherwise the width allows for the half-cell shift of odd rows and
// the height for overlapping rows, plus one pixel because cell pictures are c + 1 wide. For 4 by 3
// cells with c = 32 this gives 145 by 81.
void invMatrix::prepare() {
    const int c = aciCellSize;
    if (!sizeX)
        sizeX = msizeX * c + c / 2 + 1;
    if (!sizeY)
        sizeY = msizeY * c - (msizeY - 1) * (c / 4) + 1;
    cellCount = 0;
    for (const invCell& k : cells)
        if (k.present)
            ++cellCount;
}

// Makes `to` a copy with items of its own but the same back picture; IM_COPY keeps free() from
// deleting that picture through the copy. Items already in `to` are not removed, so it should come
// in without any.
void invMatrix::copy(invMatrix& to) const {
    to.id = id;
    to.type = type;
    to.flags = flags | IM_COPY;
    to.sizeX = sizeX;
    to.sizeY = sizeY;
    to.x = x;
    to.y = y;
    to.cellCount = cellCount;
    to.back = back;
    to.name = name;
    to.params = params;
    to.videos = videos;
    to.vehicle = vehicle;
    if (to.msizeX != msizeX || to.msizeY != msizeY)
        to.make_cells(msizeX, msizeY);
    for (size_t i = 0; i < cells.size(); ++i) {
        // Occupancy is reset rather than copied, because the put calls below would refuse busy
        // cells and have to enter the new items themselves.
        to.cells[i] = invCell{};
        to.cells[i].present = cells[i].present;
        to.cells[i].slotType = cells[i].slotType;
        to.cells[i].slotNumber = cells[i].slotNumber;
    }
    // Oldest first, so that the copy's list keeps the same order.
    for (aciElement* e = items.tail; e; e = (e == items.head ? nullptr : aciNextLinked(e))) {
        const auto* it = static_cast<const invItem*>(e);
        invItem* c = it->copy();
        c->serial = it->serial;
        // The serial was set beforehand and put is told to keep it. An item that does not fit was
        // not taken over and is freed here.
        if (!to.put(it->column, it->row, c, 1))
            delete c;
    }
}

// All the shape's cells must exist and be free, and a slot cell must have the item's slot type;
// cells of type -1 accept any item. An item's own cells count as busy, so it has to be removed
// before a test for moving it.
int invMatrix::fits(int column, int row, const invItem& item) const {
    for (int k = 0; k < item.cellCount(); ++k) {
        int cx = 0, cy = 0;
        item.cell_of(k, column, row, cx, cy);
        const invCell* p = cell(cx, cy);
        if (!p || !p->present || (p->flags & AS_BUSY))
            return 0;
        if (p->slotType != -1 && p->slotType != item.slotType)
            return 0;
    }
    return 1;
}

// The whole shape is checked before anything changes, so a refusal leaves matrix and item
// untouched and the caller still owns the item. On success the matrix owns it and free() deletes
// it.
int invMatrix::put(int column, int row, invItem* item, int keepSerial) {
    if (!item || !fits(column, row, *item))
        return 0;
    item->column = column;
    item->row = row;
    for (int k = 0; k < item->cellCount(); ++k) {
        int cx = 0, cy = 0;
        item->cell_of(k, column, row, cx, cy);
        invCell* p = cell(cx, cy);
        p->flags |= AS_BUSY;
        p->item = item;
    }
    items.link(item);
    // The count already includes this item, so the first one gets serial 1.
    if (!keepSerial)
        item->serial = items.count;
    if (item->slotType != -1)
        fill_slots(item);
    return 1;
}

// Spreads an item over the rest of its slot, through free neighbours with the same slot number,
// until a pass adds nothing. If the item sits at the right end of a three-cell slot, the first
// pass takes the middle cell, the second the left one and the third finds nothing. It ends because
// cells only turn from free to busy.
void invMatrix::fill_slots(invItem* item) {
    bool changed = true;
    while (changed) {
        changed = false;
        for (int r = 0; r < msizeY; ++r)
            for (int c = 0; c < msizeX; ++c) {
                const invCell* p = cell(c, r);
                if (p->item != item || p->slotType == -1 || p->slotNumber == -1)
                    continue;
                const int nb[4][2] = {{c - 1, r}, {c + 1, r}, {c, r - 1}, {c, r + 1}};
                for (const auto& n : nb) {
                    invCell* q = cell(n[0], n[1]);
                    if (q && q->present && q->slotNumber == p->slotNumber && !(q->flags & AS_BUSY)) {
                        q->flags |= AS_BUSY;
                        q->item = item;
                        changed = true;
                    }
                }
            }
    }
}

// Tries the anchor positions row by row from the top left and takes the first that fits.
int invMatrix::auto_put_item(invItem* item) {
    if (!item)
        return 0;
    for (int r = 0; r < msizeY; ++r)
        for (int c = 0; c < msizeX; ++c) {
            // An item with INV_ITEM_NO_ACTIVATE is not anchored in a cell of its own slot type, so
            // it ends up elsewhere or is refused.
            if ((item->flags & INV_ITEM_NO_ACTIVATE) && cell(c, r)->slotType == item->slotType)
                continue;
            if (put(c, r, item, 0))
                return 1;
        }
    return 0;
}

// Unlinks the item without freeing it, so the caller owns it again; an item not in this matrix is
// ignored.
void invMatrix::remove(invItem* item, int keepSerials) {
    if (!item || !items.contains(item))
        return;
    // All cells are searched, not just the shape's, because fill_slots may have given the item
    // more of them.
    for (invCell& k : cells)
        if (k.item == item) {
            k.item = nullptr;
            k.flags &= ~AS_BUSY;
        }
    items.unlink(item);
    // Closes the gap in the numbering: removing serial 2 of 1 to 4 turns 3 and 4 into 2 and 3.
    if (!keepSerials)
        for (aciElement* e = items.head; e; e = e->next) {
            auto* it = static_cast<invItem*>(e);
            if (it->serial > item->serial)
                --it->serial;
        }
}

// Finds the single item that the shape would cover at this place. Null stands for three cases:
// nothing there, two different items, or a shape reaching outside the matrix.
invItem* invMatrix::item_under(int column, int row, const invItem& item) const {
    invItem* found = nullptr;
    for (int k = 0; k < item.cellCount(); ++k) {
        int cx = 0, cy = 0;
        item.cell_of(k, column, row, cx, cy);
        const invCell* p = cell(cx, cy);
        if (!p)
            return nullptr;
        if (p->item) {
            if (found && found != p->item)
                return nullptr;
            found = p->item;
        }
    }
    return found;
}

// Cells of the shape outside the matrix are skipped, so an item partly over the edge still marks
// the rest.
void invMatrix::mark(int column, int row, const invItem& item) {
    for (int k = 0; k < item.cellCount(); ++k) {
        int cx = 0, cy = 0;
        item.cell_of(k, column, row, cx, cy);
        if (invCell* p = cell(cx, cy))
            p->flags |= AS_MARKED;
    }
}

void invMatrix::unmark() {
    for (invCell& k : cells)
        if (k.present && (k.flags & AS_MARKED)) {
            // The cell still shows its marked outline on screen, so it is flagged as changed for
            // draw_changes to repaint.
            k.flags &= ~AS_MARKED;
            k.flags |= AS_CHANGED;
        }
}

// Goes by the item's anchor cell alone; -1 also results when that lies outside the matrix.
int invMatrix::slot_of(const invItem& item) const {
    const invCell* p = cell(item.column, item.row);
    return p ? p->slotNumber : -1;
}

aciRect invMatrix::item_rect(const invItem& item) const { return item.rect(x, y); }

void invMatrix::draw_cell(int index, bool occupied, bool marked) {
    const int c = aciCellSize;
    const std::vector<uint8_t> pic = cellPicture(cells[static_cast<size_t>(index)], occupied, marked);
    if (pic.empty())
        return;
    int bx = 0, by = 0;
    // Cells are stored row by row: with 4 columns, index 6 is column 2 of row 1.
    aciCellCorner(c, index % msizeX, index / msizeX, bx, by);
    putPicture(x + bx, y + by, c + 1, c + 1, pic.data());
}

void invMatrix::redraw() {
    const int c = aciCellSize;
    if (aciTownMode) {
        // The extra cell on each side leaves room for the shifted rows and for cell pictures one
        // pixel larger than the cell.
        const int w = sizeX + c, h = sizeY + c;
        if (w > 0 && h > 0 && !cellMask().empty()) {
            std::vector<uint8_t> buffer(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
            const aciBuffer buf{buffer.data(), w, h, w};
            // Neighbouring pictures overlap at their edges. Free cells go first and occupied ones
            // second, so that the outlines of occupied cells stay on top.
            for (int pass = 0; pass < 2; ++pass)
                for (size_t i = 0; i < cells.size(); ++i) {
                    const invCell& k = cells[i];
                    if (!k.present || ((k.flags & AS_BUSY) != 0) != (pass == 1))
                        continue;
                    const std::vector<uint8_t> pic = cellPicture(k, pass == 1, false);
                    int bx = 0, by = 0;
                    aciCellCorner(c, static_cast<int>(i) % msizeX, static_cast<int>(i) / msizeX, bx, by);
                    aciPutSpriteAbove(bx, by, c + 1, c + 1, pic.data(), buf);
                }
            imap_put_masked(x + townOffsetX, y, w, h, buffer.data(), townLevel, 0);
        }
    } else {
        for (int pass = 0; pass < 2; ++pass)
            for (size_t i = 0; i < cells.size(); ++i) {
                const invCell& k = cells[i];
                if (k.present && ((k.flags & AS_BUSY) != 0) == (pass == 1))
                    draw_cell(static_cast<int>(i), pass == 1, false);
            }
    }
    // Items come after all the cells, which would otherwise paint over their pictures.
    for (aciElement* e = items.head; e; e = e->next)
        static_cast<invItem*>(e)->redraw(x, y, 1, 0);
    if (aciTownMode)
        showWindow(x, y, sizeX, sizeY);
    flags &= ~IM_REDRAW;
}

// Repaints only what changed. Later passes cover the shared edges of earlier ones, so marked cells
// end above unmarked ones and occupied above free ones. AS_MARKED stays set, so marked cells are
// painted again on each call until unmark.
void invMatrix::draw_changes() {
    const int n = static_cast<int>(cells.size());
    for (int i = 0; i < n; ++i) {  // (1) changed, unmarked, free
        const invCell& k = cells[static_cast<size_t>(i)];
        if (k.present && (k.flags & AS_CHANGED) && !(k.flags & AS_MARKED) && !(k.flags & AS_BUSY))
            draw_cell(i, false, false);
    }
    for (int i = 0; i < n; ++i) {  // (2) changed, unmarked, occupied
        invCell& k = cells[static_cast<size_t>(i)];
        if (k.present && (k.flags & AS_CHANGED) && !(k.flags & AS_MARKED) && (k.flags & AS_BUSY)) {
            draw_cell(i, true, false);
            // Painting the cell has covered part of the item's picture, so the item is queued for
            // the last loop.
            if (k.item)
                k.item->flags |= INV_ITEM_REDRAW;
        }
    }
    for (int i = 0; i < n; ++i) {  // (3) marked, free
        invCell& k = cells[static_cast<size_t>(i)];
        if (k.present && (k.flags & AS_MARKED) && !(k.flags & AS_BUSY)) {
            // Clearing the flag here does not hide the cell from the fifth pass, which accepts
            // marked cells too.
            k.flags &= ~AS_CHANGED;
            draw_cell(i, false, true);
        }
    }
    for (int i = 0; i < n; ++i) {  // (4) marked, occupied
        invCell& k = cells[static_cast<size_t>(i)];
        if (k.present && (k.flags & AS_MARKED) && (k.flags & AS_BUSY)) {
            k.flags &= ~AS_CHANGED;
            draw_cell(i, true, true);
            if (k.item)
                k.item->flags |= INV_ITEM_REDRAW;
        }
    }
    const int c = aciCellSize;
    for (int i = 0; i < n; ++i) {  // (5) every marked or changed cell
        invCell& k = cells[static_cast<size_t>(i)];
        if (k.present && (k.flags & (AS_MARKED | AS_CHANGED))) {
            // The first two passes left this flag set because this pass selects by it.
            k.flags &= ~AS_CHANGED;
            if (aciTownMode) {
                int bx = 0, by = 0;
                aciCellCorner(c, i % msizeX, i / msizeX, bx, by);
                showWindow(x + bx, y + by, c + 1, c + 1);
            }
        }
    }
    // Queued items are drawn once, after all their cells, however many of those changed. In town
    // the item's own flush does nothing, so its rectangle is shown through the map window.
    for (aciElement* e = items.head; e; e = e->next) {
        auto* it = static_cast<invItem*>(e);
        if (it->flags & INV_ITEM_REDRAW) {
            it->redraw(x, y, 1, 1);
            if (aciTownMode) {
                const aciRect r = it->rect(x, y);
                showWindow(r.x, r.y, r.w, r.h);
            }
            it->flags &= ~INV_ITEM_REDRAW;
        }
    }
}

void invMatrix::flush() {
    xgrScreen.flush_rect(x, y, sizeX, sizeY);
    flags &= ~IM_FLUSH;
}

// The items are deleted even in a copy, since copy() made them for it. The back picture belongs to
// the original, so a copy just forgets the pointer. The destructor calls this too; the emptied
// list and null pointer let it run a second time.
void invMatrix::free() {
    aciElement* e = items.head;
    while (e) {
        aciElement* n = e->next;
        delete e;
        e = n;
    }
    items.clear();
    if (!(flags & IM_COPY)) {
        if (back) {
            back->free_data();
            delete back;
        }
        name.clear();
        params.clear();
        videos.clear();
    }
    back = nullptr;
    cells.clear();
}
