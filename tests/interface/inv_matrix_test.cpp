// Inventory matrices and items: the hexagonal geometry, fits by slot type, placement with serials and slots,
// automatic placement, removal, the search under a shape, marks, copies and the cell colours.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "fixtures/aci_panel_builder.h"
#include "interface/aci_scheme.h"
#include "interface/interface_state.h"
#include "interface/inv_matrix.h"
#include "interface_test_helpers.h"

namespace {

using fixtures::buildItem;
using fixtures::buildMatrix;
using fixtures::ItemSpec;
using fixtures::MatrixSpec;

// A matrix of columns x rows present cells, no slots.
std::unique_ptr<invMatrix> fullMatrix(int columns, int rows) {
    // One string per row and one character per column, where '1' makes a cell present. With no
    // sizes or slot tables given, the matrix works out its box and its cells are untyped.
    MatrixSpec s;
    s.matrix.assign(static_cast<size_t>(rows), std::string(static_cast<size_t>(columns), '1'));
    return std::unique_ptr<invMatrix>(buildMatrix(s));
}

// The shape lists (column, row) offsets from the anchor cell, and slot type 0 means untyped. An
// item held by this pointer must be removed from its matrix before the test ends; tests that call
// buildItem() directly leave placed items to the matrix and delete only those they take out.
std::unique_ptr<invItem> item(std::vector<std::pair<int, int>> shape, int slotType = 0) {
    ItemSpec s;
    s.shape = std::move(shape);
    s.slotType = slotType;
    return std::unique_ptr<invItem>(buildItem(s));
}

// The cells an item occupies, as (column, row) pairs in grid order.
std::vector<std::pair<int, int>> cellsOf(const invMatrix& m, const invItem* it) {
    std::vector<std::pair<int, int>> out;
    // Rows run in the outer loop, so expected lists must be sorted by row and then by column, as
    // in (1, 1), (2, 1), (2, 2).
    for (int r = 0; r < m.msizeY; ++r)
        for (int c = 0; c < m.msizeX; ++c)
            if (m.cell(c, r)->item == it)
                out.emplace_back(c, r);
    return out;
}

// Holds no state of its own; it groups the tests and serves as the base of the drawing fixture
// further down.
class Matrices : public ::testing::Test {
protected:
};

// A column is 20 wide, a row advances by 15 because hexagons interlock, and odd rows lie 10 to the
// right. Cell (1, 3) therefore has its corner at 20 + 10 = 30 and 3 x 15 = 45, and its centre 10
// further each way.
TEST_F(Matrices, CellGeometryOfCellSizeTwenty) {
    struct Case {
        int i, j, boxX, boxY, centreX, centreY;
    } cases[] = {{0, 0, 0, 0, 10, 10}, {0, 1, 10, 15, 20, 25}, {1, 3, 30, 45, 40, 55}, {2, 2, 40, 30, 50, 40}};
    for (const Case& k : cases) {
        int x = -1, y = -1;
        aciCellCorner(20, k.i, k.j, x, y);
        EXPECT_EQ(x, k.boxX) << k.i << "," << k.j;
        EXPECT_EQ(y, k.boxY) << k.i << "," << k.j;
        aciCellCentre(20, k.i, k.j, x, y);
        EXPECT_EQ(x, k.centreX) << k.i << "," << k.j;
        EXPECT_EQ(y, k.centreY) << k.i << "," << k.j;
    }
}

// Width is columns x 20, plus 10 for the shifted odd rows, plus 1: 8 columns give 171. Height is
// rows x 15 + 5 + 1: 4 rows give 66. Each dimension is decided separately, so a given width still
// leaves the height to be computed.
TEST_F(Matrices, BoxSizeComputedOnlyWhenTheScriptLeavesItZero) {
    EXPECT_EQ(fullMatrix(8, 4)->sizeX, 171);
    EXPECT_EQ(fullMatrix(8, 4)->sizeY, 66);
    EXPECT_EQ(fullMatrix(10, 6)->sizeX, 211);
    EXPECT_EQ(fullMatrix(10, 6)->sizeY, 96);
    MatrixSpec s;
    s.matrix = {"101", "011"};
    s.sizeX = 50;
    std::unique_ptr<invMatrix> m(buildMatrix(s));
    EXPECT_EQ(m->sizeX, 50);
    EXPECT_EQ(m->sizeY, 36);  // 2 x 20 - 5 + 1
    // The count covers present cells only: two in each of the strings "101" and "011".
    EXPECT_EQ(m->cellCount, 4);
}

// The column and row are written even when the point is outside, so callers must look at the
// result before using them. For (165, 5) the column is 165 / 20 = 8, one past the last of 8
// columns, and for (10, 61) the row is 61 / 15 = 4, one past the last of 4.
TEST_F(Matrices, CellUnderAPoint) {
    struct Case {
        int px, py;
        bool inside;
        // The point (5, 20) lies left of row 1, whose first cell starts at x 10, and still counts
        // as cell (0, 1).
        int column, row;
    } cases[] = {{47, 20, true, 1, 1}, {47, 33, true, 2, 2}, {25, 20, true, 0, 1}, {5, 20, true, 0, 1},
                 {165, 5, false, 8, 0}, {10, 61, false, 0, 4}};
    for (const Case& k : cases) {
        int c = -9, r = -9;
        EXPECT_EQ(aciCellUnder(20, k.px, k.py, 8, 4, c, r), k.inside) << k.px << "," << k.py;
        EXPECT_EQ(c, k.column) << k.px << "," << k.py;
        EXPECT_EQ(r, k.row) << k.px << "," << k.py;
    }
}

// Offsets are written for an anchor on an even row. On an odd row a step to a neighbouring row
// goes one column further right, which keeps the item's outline the same on screen: from (2, 1) to
// (3, 2) and from (1, 2) to (1, 3) the centre moves by (10, 15) both times.
TEST_F(Matrices, ShapeCellsShiftOnOddRows) {
    auto m = fullMatrix(6, 5);
    auto a = item({{0, 0}, {0, 1}});
    auto b = item({{0, 0}, {0, 1}});
    ASSERT_EQ(m->put(2, 1, a.get(), 0), 1);
    EXPECT_EQ(cellsOf(*m, a.get()), (std::vector<std::pair<int, int>>{{2, 1}, {3, 2}}));
    ASSERT_EQ(m->put(1, 2, b.get(), 0), 1);
    EXPECT_EQ(cellsOf(*m, b.get()), (std::vector<std::pair<int, int>>{{1, 2}, {1, 3}}));
    // The shape leaves the grid at the last row.
    auto c = item({{0, 0}, {0, 1}});
    // The anchor cell itself is free, but the second cell would need row 5 of a grid whose last
    // row is 4.
    EXPECT_EQ(m->fits(0, 4, *c), 0);
    m->remove(a.get(), 0);
    m->remove(b.get(), 0);
}

// The box encloses the 20 x 20 boxes of all shape cells, and the anchor offset runs from its
// corner to the centre of the anchor cell. An empty shape measures like a single cell.
TEST_F(Matrices, ItemBoxesAndAnchorOffsets) {
    struct Case {
        std::vector<std::pair<int, int>> shape;
        // In the fourth case the cell (0, -1) lies on an odd row, at 10 to the right and 15 up.
        // The box thus spans 0 .. 40 by -15 .. 20, which is 40 x 35, and the anchor centre is 10 +
        // 15 = 25 below its top.
        int boxW, boxH, anchorX, anchorY;
    } cases[] = {
        {{}, 20, 20, 10, 10},
        {{{0, 0}}, 20, 20, 10, 10},
        {{{0, 0}, {0, 1}}, 30, 35, 10, 10},
        {{{0, 0}, {1, 0}, {0, -1}}, 40, 35, 10, 25},
        {{{0, 0}, {-1, 0}}, 40, 20, 30, 10},
    };
    for (const Case& k : cases) {
        auto it = item(k.shape);
        EXPECT_EQ(it->boxWidth, k.boxW) << k.shape.size();
        EXPECT_EQ(it->boxHeight, k.boxH) << k.shape.size();
        EXPECT_EQ(it->anchorX, k.anchorX) << k.shape.size();
        EXPECT_EQ(it->anchorY, k.anchorY) << k.shape.size();
    }
}

TEST_F(Matrices, AnEmptyShapeIsOneCellWithItsPictureCentred) {
    auto m = fullMatrix(5, 4);
    // The matrix is moved off the origin, so the rectangle below shows that its position is added
    // to the cell's.
    m->x = 100;
    m->y = 50;
    auto it = item({});
    it->picWidth = 10;
    it->picHeight = 8;
    ASSERT_EQ(m->put(3, 2, it.get(), 0), 1);
    EXPECT_EQ(cellsOf(*m, it.get()), (std::vector<std::pair<int, int>>{{3, 2}}));
    const aciRect r = m->item_rect(*it);
    // Cell (3, 2) has its centre at (70, 40).
    EXPECT_EQ(r.x, 165);
    // 50 + 40 - 8 / 2 = 86, and likewise 100 + 70 - 10 / 2 = 165 for x.
    EXPECT_EQ(r.y, 86);
    EXPECT_EQ(r.w, 10);
    EXPECT_EQ(r.h, 8);
    m->remove(it.get(), 0);
}

TEST_F(Matrices, ATwoCellItemsPictureIsCentredOnItsBox) {
    auto m = fullMatrix(5, 4);
    auto it = item({{0, 0}, {0, 1}});
    it->picWidth = 24;
    it->picHeight = 30;
    ASSERT_EQ(m->put(1, 0, it.get(), 0), 1);
    // Anchor centre (30, 10); box 30 x 35 with the anchor at (10, 10): box from (20, 0), its centre (35, 17).
    const aciRect r = m->item_rect(*it);
    // 35 - 24 / 2 = 23 and 17 - 30 / 2 = 2. The box is 35 high and its half is rounded down to 17,
    // which decides the y.
    EXPECT_EQ(r.x, 23);
    EXPECT_EQ(r.y, 2);
    m->remove(it.get(), 0);
}

TEST_F(Matrices, FitsBySlotType) {
    MatrixSpec s;
    s.matrix = {"11110"};
    // Together with the row above, each column is one situation: type 3, untyped, type 2, occupied
    // by the blocker, and absent.
    s.slotTypes = {{3, 0, 2, 0, 0}};
    std::unique_ptr<invMatrix> m(buildMatrix(s));
    auto three = item({}, 3);
    auto any = item({}, 0);
    auto blocker = item({}, 0);
    ASSERT_EQ(m->put(3, 0, blocker.get(), 0), 1);
    // A typed item goes into its own type or an untyped cell, but an untyped item only into an
    // untyped cell. Columns 5 and -1 ask for cells that do not exist and must be refused rather
    // than read.
    struct Case {
        invItem* it;
        int column;
        int fits;
        const char* what;
    } cases[] = {
        {three.get(), 0, 1, "type 3 into 3"},   {three.get(), 1, 1, "type 3 into any"},
        {three.get(), 2, 0, "type 3 into 2"},   {any.get(), 1, 1, "any into any"},
        {any.get(), 0, 0, "any into 3"},        {any.get(), 2, 0, "any into 2"},
        {any.get(), 3, 0, "occupied"},          {any.get(), 4, 0, "absent"},
        {any.get(), 5, 0, "outside"},           {any.get(), -1, 0, "left of the grid"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(m->fits(k.column, 0, *k.it), k.fits) << k.what;
    m->remove(blocker.get(), 0);
}

TEST_F(Matrices, ATypedItemTakesEveryCellOfItsSlot) {
    // Slot 1 (number 0) is the cells (1, 1), (2, 1) and (2, 2) of type 2; (3, 1) has slot 2.
    MatrixSpec s;
    s.matrix = {"11111", "11111", "11111"};
    // Slot numbers count from 1 here with 0 for none, whereas slot_of() counts from 0. Cell (3, 1)
    // has the same type as its neighbour but another number, so it shows that the number, not the
    // type, decides what is filled.
    s.slotNums = {{0, 0, 0, 0, 0}, {0, 1, 1, 2, 0}, {0, 0, 1, 0, 0}};
    s.slotTypes = {{0, 0, 0, 0, 0}, {0, 2, 2, 2, 0}, {0, 0, 2, 0, 0}};
    const std::vector<std::pair<int, int>> slot = {{1, 1}, {2, 1}, {2, 2}};
    for (const auto& [c, r] : slot) {
        // A new matrix for each cell of the slot, so every drop starts from an empty slot and the
        // result cannot depend on which cell was hit.
        std::unique_ptr<invMatrix> m(buildMatrix(s));
        // The shape is empty, a single cell, so the two extra cells come from the slot and not
        // from the item.
        invItem* it = buildItem(ItemSpec{.slotType = 2});
        ASSERT_EQ(m->put(c, r, it, 0), 1) << c << "," << r;
        EXPECT_EQ(cellsOf(*m, it), slot) << "dropped on " << c << "," << r;
        EXPECT_EQ(m->slot_of(*it), 0);
    }
    // An untyped item in an untyped cell fills nothing more.
    std::unique_ptr<invMatrix> m(buildMatrix(s));
    invItem* it = buildItem(ItemSpec{});
    ASSERT_EQ(m->put(0, 0, it, 0), 1);
    EXPECT_EQ(cellsOf(*m, it), (std::vector<std::pair<int, int>>{{0, 0}}));
}

TEST_F(Matrices, SerialsFollowThePlacingOrderAndCloseUpOnRemoval) {
    auto m = fullMatrix(4, 2);
    invItem* items[3];
    for (int k = 0; k < 3; ++k) {
        // A last argument of 0 in put() gives the item the next serial, one more than the number
        // already placed.
        items[k] = buildItem(ItemSpec{});
        ASSERT_EQ(m->put(k, 0, items[k], 0), 1);
        EXPECT_EQ(items[k]->serial, k + 1);
    }
    // New items are linked at the head, so the list runs from the latest to the oldest.
    EXPECT_EQ(m->items.head, items[2]);
    // Removal with 0 lowers the serials above the removed one, so 2 and 3 become 1 and 2. The cell
    // is released as well: both its item pointer and its busy flag are cleared.
    m->remove(items[0], 0);
    EXPECT_EQ(items[1]->serial, 1);
    EXPECT_EQ(items[2]->serial, 2);
    EXPECT_EQ(m->cell(0, 0)->item, nullptr);
    EXPECT_EQ(m->cell(0, 0)->flags & AS_BUSY, 0);
    EXPECT_EQ(m->items.count, 2);
    // Put back keeping its serial, then removed keeping the others'.
    items[0]->serial = 7;
    // A last argument of 1 keeps the serial the item already has, even 7 with only two others
    // placed. The same argument to remove() leaves a gap, so items[2] stays at 2 although serial 1
    // is gone.
    ASSERT_EQ(m->put(0, 1, items[0], 1), 1);
    EXPECT_EQ(items[0]->serial, 7);
    m->remove(items[1], 1);
    EXPECT_EQ(items[2]->serial, 2);
    EXPECT_EQ(items[0]->serial, 7);
    // Once removed, an item is no longer the matrix's to free. The other two are still placed.
    delete items[1];
}

TEST_F(Matrices, RemovingTheSecondOfThreeRenumbersTheThird) {
    auto m = fullMatrix(3, 1);
    invItem* items[3];
    for (int k = 0; k < 3; ++k) {
        items[k] = buildItem(ItemSpec{});
        ASSERT_EQ(m->put(k, 0, items[k], 0), 1);
    }
    // Only serials above the removed one move down: 1 stays and 3 becomes 2.
    m->remove(items[1], 0);
    EXPECT_EQ(items[0]->serial, 1);
    EXPECT_EQ(items[2]->serial, 2);
    delete items[1];
}

TEST_F(Matrices, AutomaticPlacementRowByRow) {
    MatrixSpec s;
    // Cell (1, 0) is the only typed one and (0, 0) is absent, which leaves (2, 0) and (3, 0) as
    // untyped cells in the first row.
    s.matrix = {"0111", "1111"};
    s.slotTypes = {{0, 2, 0, 0}, {0, 0, 0, 0}};
    std::unique_ptr<invMatrix> m(buildMatrix(s));
    invItem* first = buildItem(ItemSpec{});
    ASSERT_EQ(m->auto_put_item(first), 1);
    EXPECT_EQ(first->column, 2);  // (0, 0) absent, (1, 0) typed
    EXPECT_EQ(first->row, 0);
    // With noActivate set, the search passes over the free cell (1, 0) of its own type. As (2, 0)
    // is taken by now, the item ends at (3, 0).
    invItem* typed = buildItem(ItemSpec{.slotType = 2, .noActivate = true});
    ASSERT_EQ(m->auto_put_item(typed), 1);
    EXPECT_EQ(typed->column, 3);  // never its own slot type as anchor
    // The same type without noActivate takes its slot at (1, 0), which comes before the rest of
    // the row.
    invItem* plain = buildItem(ItemSpec{.slotType = 2});
    ASSERT_EQ(m->auto_put_item(plain), 1);
    EXPECT_EQ(plain->column, 1);
    EXPECT_EQ(plain->serial, 3);
    invItem* tall = buildItem(ItemSpec{.shape = {{0, 0}, {0, 1}}});
    // Row 0 has no free cell left, and an anchor in row 1 would put the second cell in a row 2
    // that does not exist. The failed item was not linked, so the test still has to delete it.
    EXPECT_EQ(m->auto_put_item(tall), 0);
    EXPECT_EQ(m->items.count, 3);
    delete tall;
}

// An item is returned only when it is the single one beneath the shape. Two different items, none,
// or a shape that leaves the grid give null, so null alone does not mean that the place is free.
TEST_F(Matrices, TheItemUnderAShape) {
    auto m = fullMatrix(5, 3);
    invItem* a = buildItem(ItemSpec{});
    invItem* b = buildItem(ItemSpec{});
    ASSERT_EQ(m->put(1, 0, a, 0), 1);
    ASSERT_EQ(m->put(2, 0, b, 0), 1);
    auto pair = item({{0, 0}, {1, 0}});
    EXPECT_EQ(m->item_under(1, 0, *pair), nullptr);  // a and b
    EXPECT_EQ(m->item_under(0, 0, *pair), a);
    EXPECT_EQ(m->item_under(2, 0, *pair), b);
    EXPECT_EQ(m->item_under(3, 0, *pair), nullptr);  // nothing
    EXPECT_EQ(m->item_under(4, 0, *pair), nullptr);  // leaves the grid
}

TEST_F(Matrices, MarksStayInsideTheGridAndUnmarkingFlagsTheChange) {
    MatrixSpec s;
    s.matrix = {"110", "111"};
    std::unique_ptr<invMatrix> m(buildMatrix(s));
    // Three cells in a row, so that anchoring at column 1 covers one present cell, one absent cell
    // and one position outside the grid.
    auto wide = item({{0, 0}, {1, 0}, {2, 0}});
    m->mark(1, 0, *wide);  // (3, 0) lies outside the grid
    EXPECT_EQ(m->cell(0, 0)->flags, 0);
    EXPECT_EQ(m->cell(1, 0)->flags, AS_MARKED);
    EXPECT_EQ(m->cell(2, 0)->flags, AS_MARKED);  // absent, marked all the same
    // A present cell trades its mark for the changed flag, which makes the next draw_changes()
    // paint it plain again.
    m->unmark();
    EXPECT_EQ(m->cell(1, 0)->flags, AS_CHANGED);
    EXPECT_EQ(m->cell(2, 0)->flags, AS_MARKED);  // absent cells are left alone
}

TEST_F(Matrices, ACopySharesTheTemplateAndKeepsSerials) {
    MatrixSpec s;
    s.matrix = {"111", "101"};
    s.slotTypes = {{0, 3, 0}, {0, 0, 0}};
    std::unique_ptr<invMatrix> t(buildMatrix(s));
    invItem* a = buildItem(ItemSpec{.name = "Gun", .id = 4});
    invItem* b = buildItem(ItemSpec{.id = 5});
    ASSERT_EQ(t->put(0, 0, a, 0), 1);
    ASSERT_EQ(t->put(2, 1, b, 0), 1);
    // Taking a out and putting it back makes the serials differ from the grid order. A copy that
    // numbered its items afresh row by row would give a 1 and b 2, and the checks below would
    // catch it.
    t->remove(a, 0);
    ASSERT_EQ(t->put(0, 1, a, 0), 1);  // b is 1, a is 2
    // The copy is created with the template's 3 columns and 2 rows before the cells are
    // transferred into it.
    invMatrix copy(3, 2);
    t->copy(copy);
    EXPECT_EQ(copy.flags & IM_COPY, IM_COPY);
    EXPECT_EQ(copy.cellCount, 5);
    EXPECT_EQ(copy.cell(1, 1)->present, 0);
    EXPECT_EQ(copy.cell(1, 0)->slotType, 3);
    ASSERT_EQ(copy.items.count, 2);
    // Reading the items through the copy's own cells checks that those cells point at the copied
    // items as well as that the list has two.
    const invItem* ca = copy.cell(0, 1)->item;
    const invItem* cb = copy.cell(2, 1)->item;
    ASSERT_NE(ca, nullptr);
    ASSERT_NE(cb, nullptr);
    EXPECT_EQ(ca->serial, 2);
    EXPECT_EQ(cb->serial, 1);
    EXPECT_EQ(ca->name, "Gun");
    EXPECT_EQ(ca->flags & INV_ITEM_COPY, INV_ITEM_COPY);
    EXPECT_EQ(copy.items.head, ca);  // the same order as the template's list
}

// Cell colours: roles 6/8 free, 7/9 occupied, 4 x t further for slot type t, byte 23 the outline of a mark.
TEST_F(Matrices, CellsAreDrawnInTheColoursOfTheirState) {
    aciColorSchemes.assign(1, std::vector<uint8_t>(56));
    for (int i = 0; i < 56; ++i)
        aciColorSchemes[0][static_cast<size_t>(i)] = static_cast<uint8_t>(100 + i);
    MatrixSpec s;
    s.matrix = {"1111"};
    // Type 1 moves the colour roles by 4, so cell (2, 0) uses bytes 10 and 12 where a free untyped
    // cell uses 6 and 8.
    s.slotTypes = {{0, 0, 1, 0}};
    std::unique_ptr<invMatrix> m(buildMatrix(s));
    invItem* it = buildItem(ItemSpec{});
    ASSERT_EQ(m->put(1, 0, it, 0), 1);
    it->serial = 0;
    fixtures::GuardedFrame frame(100, 30, 0);
    interface_test::GuardedScreen screen(frame);
    // The full redraw below paints this cell plain, 106 and 108, in spite of the mark; the marked
    // outline comes only with draw_changes().
    m->cell(3, 0)->flags |= AS_MARKED;
    // Without the number font the items' marks cannot be drawn: cells only.
    m->items.unlink(it);
    m->redraw();
    struct Case {
        int column, outline, inside;
    } cases[] = {{0, 106, 108}, {1, 107, 109}, {2, 110, 112}, {3, 106, 108}};
    for (const Case& k : cases) {
        EXPECT_EQ(frame.at(k.column * 20 + 10, 0), k.outline) << k.column;   // the hexagon's top point
        EXPECT_EQ(frame.at(k.column * 20 + 10, 10), k.inside) << k.column;   // its centre
    }
    m->draw_changes();  // the marked cell now, its outline in byte 23
    EXPECT_EQ(frame.at(70, 0), 123);
    EXPECT_EQ(frame.at(70, 10), 108);
    // Drawing does not consume the mark, which stays until unmark() is called.
    EXPECT_EQ(m->cell(3, 0)->flags, AS_MARKED);
    delete it;
}

// Every glyph a solid 6 x 8 block in ink 1.
fixtures::AciFontArt blockFont() {
    fixtures::AciFontArt art;
    art.width = 6;
    art.height = 8;
    art.glyphs.assign(256, std::vector<std::string>(8, "######"));
    return art;
}

// Adds what drawing items needs: the font for the serial numbers in small font slot 1, and a
// scheme whose byte i is 100 + i, so that an expected pixel names the byte it came from.
class MatrixDrawing : public Matrices {
protected:
    void SetUp() override {
        Matrices::SetUp();
        aciFntTableS[1] = &font;  // the reset forgets the font the member slot put there
        aciColorSchemes.assign(1, std::vector<uint8_t>(56));
        for (int i = 0; i < 56; ++i)
            aciColorSchemes[0][static_cast<size_t>(i)] = static_cast<uint8_t>(100 + i);
    }
    // Declared before the slot that refers to it, so that on destruction the table entry is
    // cleared first.
    aciFont font = interface_test::fontOf(blockFont(), 0);
    interface_test::FontSlot slot{false, 1, font};
};

// The serial in sfont 1 (6 x 8) centred in the c x c box around the centre of shape cell `numIndex`, in the
// colour of the slot type.
TEST_F(MatrixDrawing, TheNumberMarkSitsOnItsShapeCell) {
    struct Case {
        // Types 0 to 3 take byte 24 + type, giving 124 .. 127, while type 5 gets colour 0 and
        // leaves the frame unchanged.
        int slotType, colour;
    } cases[] = {{0, 124}, {1, 125}, {3, 127}, {5, 0}};
    for (const Case& k : cases) {
        MatrixSpec s;
        s.matrix = {"1111"};
        s.slotTypes = {{0, k.slotType, k.slotType, 0}};
        std::unique_ptr<invMatrix> m(buildMatrix(s));
        // The number goes on the second shape cell, so an item anchored at (1, 0) shows it in cell
        // (2, 0).
        invItem* it = buildItem(ItemSpec{.slotType = k.slotType, .shape = {{0, 0}, {1, 0}}, .numIndex = 1});
        ASSERT_EQ(m->put(1, 0, it, 0), 1);
        // Two digits, to check the advance from one glyph to the next as well as the start.
        it->serial = 12;
        fixtures::GuardedFrame frame(90, 20, 0xEE);
        interface_test::GuardedScreen screen(frame);
        it->redraw(m->x, m->y, 1, 0);
        // Cell (2, 0) has its box at (40, 0): "1" at (47, 6), "2" seven pixels further.
        const int ink = k.colour ? k.colour : 0xEE;  // colour 0 is transparent
        // One 6 x 8 glyph centred in the 20 x 20 box gives 40 + 7 = 47 and row 6. The first digit
        // covers columns 47 .. 52, column 53 is the gap and the second starts at 54. Column 27 is
        // where the number would begin in the anchor cell.
        EXPECT_EQ(frame.at(47, 6), ink) << k.slotType;
        EXPECT_EQ(frame.at(52, 13), ink) << k.slotType;
        EXPECT_EQ(frame.at(54, 6), ink) << k.slotType;
        EXPECT_EQ(frame.at(53, 6), 0xEE) << k.slotType;
        EXPECT_EQ(frame.at(46, 6), 0xEE) << k.slotType;
        EXPECT_EQ(frame.at(27, 6), 0xEE) << k.slotType;  // not on the anchor cell
    }
}

TEST_F(MatrixDrawing, ChangesAreDrawnInPassesAndRedrawTheirItems) {
    MatrixSpec s;
    s.matrix = {"111"};
    std::unique_ptr<invMatrix> m(buildMatrix(s));
    invItem* it = buildItem(ItemSpec{});
    // 14 x 2 pixels make the 28 bytes below. Centred on (30, 10), the picture covers columns 23 ..
    // 36 and rows 9 and 10, wide enough to show on both sides of the number.
    it->picWidth = 14;
    it->picHeight = 2;
    it->picture.assign(28, 77);
    ASSERT_EQ(m->put(1, 0, it, 0), 1);
    fixtures::GuardedFrame frame(70, 20, 0xEE);
    interface_test::GuardedScreen screen(frame);
    // Set by hand on two of three cells, so the third shows that untouched cells are skipped.
    m->cell(0, 0)->flags |= AS_CHANGED;
    m->cell(1, 0)->flags |= AS_CHANGED;
    m->draw_changes();
    EXPECT_EQ(frame.at(10, 10), 108);  // free
    EXPECT_EQ(frame.at(24, 9), 77);    // the item's picture over its occupied cell (from x 23)
    // The number covers columns 27 .. 32 and rows 6 .. 13 and is painted last, so it hides the
    // picture at column 29 but not at column 24.
    EXPECT_EQ(frame.at(29, 9), 124);   // under the number mark
    EXPECT_EQ(frame.at(30, 0), 107);
    EXPECT_EQ(frame.at(50, 10), 0xEE);  // unchanged cell: not drawn
    EXPECT_EQ(m->cell(0, 0)->flags, 0);
    // Drawing clears the changed flag and nothing else; the cell is still occupied.
    EXPECT_EQ(m->cell(1, 0)->flags, AS_BUSY);
    EXPECT_EQ(it->flags & INV_ITEM_REDRAW, 0);
    // Marked, then unmarked: drawn marked, then plain again.
    m->mark(2, 0, *it);
    m->draw_changes();
    EXPECT_EQ(frame.at(50, 0), 123);
    // Unmarking alone paints nothing. It flags the cell as changed, and the following
    // draw_changes() restores the free outline, 106, and leaves no flag behind.
    m->unmark();
    m->draw_changes();
    EXPECT_EQ(frame.at(50, 0), 106);
    EXPECT_EQ(m->cell(2, 0)->flags, 0);
}

}  // namespace
