// The animation layer's map pieces: their frame data, the open layers, hiding an offered item, and opening on a
// click unless the piece is mostly covered.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "fixtures/memory_frame.h"
#include "interface/aci_ml.h"
#include "interface/interface_state.h"
#include "menus/imap.h"
#include "menus/menu_map_case.h"

namespace {

using menus_test::attr;
using menus_test::height;

// Frame data: int16 sx, sy, layers, x, y, then the layer bytes.
std::vector<uint8_t> frameData(int sx, int sy, int layers, int x, int y, const std::vector<uint8_t>& body) {
    std::vector<uint8_t> out;
    for (int v : {sx, sy, layers, x, y}) {
        // The low byte comes first, and negative values keep their 16-bit two's complement form:
        // -2 is written as FE FF. That lets the tests below place pieces at negative coordinates.
        out.push_back(static_cast<uint8_t>(v & 0xFF));
        out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    }
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

class MapPieces : public ::testing::Test {
protected:
    void SetUp() override {
        iML_Replace(true);
    }
};

// Five ways to break the frame data, each of which has to fail with the same message. In the
// three-layer case the body has exactly the 1 * 2 * 3 = 6 bytes its header asks for, so it is the
// layer count that gets it refused and not the length.
TEST_F(MapPieces, BadFrameDataIsRefused) {
    struct Case {
        std::vector<uint8_t> bytes;
        const char* what;
    };
    const std::vector<uint8_t> four(4, 1);
    for (const Case& c : {Case{frameData(1, 2, 1, 0, 0, four), "one layer"},
                          Case{frameData(1, 2, 3, 0, 0, std::vector<uint8_t>(6, 1)), "three layers"},
                          Case{frameData(2, 2, 2, 0, 0, four), "half the layers"},
                          Case{frameData(-1, 2, 2, 0, 0, four), "a negative size"},
                          Case{std::vector<uint8_t>{2, 0, 2, 0, 2}, "a short header"}}) {
        aciML_ItemData p;
        p.fname = "piece.dat";
        const XLoadStatus s = p.read(c.bytes.data(), c.bytes.size());
        ASSERT_FALSE(s) << c.what;
        EXPECT_STREQ(s.message, "Bad aciML_ItemData::frameData...") << c.what;
    }
}

// Checks how read() derives the open layers from the closed ones. Both kinds hold the heights of
// all cells first and the attributes after them, so with 6 cells the attributes begin at index 6.
TEST_F(MapPieces, TheOpenLayersLowerDoubleLevelCellsOfMaterialsOutsideTheTable) {
    // Heights then attributes of 6 cells, base level 128.
    const std::vector<uint8_t> heights = {140, 128, 100, 140, 140, 0};
    const std::vector<uint8_t> attrs = {0x4C, 0x4C, 0x4D, 0x54, 0x0C, 0x4C};
    std::vector<uint8_t> body = heights;
    body.insert(body.end(), attrs.begin(), attrs.end());
    const auto bytes = frameData(6, 1, 2, 10, 20, body);
    aciML_ItemData p;
    ASSERT_TRUE(p.read(bytes.data(), bytes.size()));
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.y, 20);
    EXPECT_EQ(p.sx, 6);
    EXPECT_EQ(p.sy, 1);
    EXPECT_EQ(std::vector<uint8_t>(p.closed.begin(), p.closed.begin() + 6), heights);
    // 140: 128 - 12 / 2 = 122; 128 stays 128, so one less; 100: 128 + 28 / 2 = 142; material 5 and a single level
    // are left; 0: 128 + 64.
    EXPECT_EQ(std::vector<uint8_t>(p.open.begin(), p.open.begin() + 6), (std::vector<uint8_t>{122, 127, 142, 140, 140, 192}));
    // The material lies in the bits 0x3C. Material 3 (0x4C) turns into material 7 (0x5C), while
    // the low bits and bit 0x40 are kept, as 0x4D to 0x5D shows. 0x54 (material 5) and 0x0C (no
    // bit 0x40) stay as they were, like their heights.
    EXPECT_EQ(std::vector<uint8_t>(p.open.begin() + 6, p.open.end()),
              (std::vector<uint8_t>{0x5C, 0x5C, 0x5D, 0x54, 0x0C, 0x5C}));
}

TEST_F(MapPieces, PiecesAreCutToTheMenuMap) {
    struct Case {
        int x, y, sx;
        int cutX, cutY, cutSx, cutSy;
        uint8_t firstHeight;
    };
    // Columns run from 0 to 2047. At x = -2 the first two columns are lost, so the first cell left
    // is number 3; at 2046 only two of the four columns fit. At y = -1 the whole first row goes,
    // and the second row starts with cell 5.
    for (const Case& c : {Case{-2, 0, 4, 0, 0, 2, 2, 3}, Case{2046, 0, 4, 2046, 0, 2, 2, 1},
                          Case{4000, 0, 4, 2047, 0, 0, 0, 0}, Case{0, -1, 4, 0, 0, 4, 1, 5}}) {
        // sx x 2 cells numbered 1, 2, ... row by row; attributes 0.
        std::vector<uint8_t> body;
        for (int k = 0; k < c.sx * 2; ++k)
            body.push_back(static_cast<uint8_t>(k + 1));
        body.resize(body.size() * 2, 0);
        const auto bytes = frameData(c.sx, 2, 2, c.x, c.y, body);
        aciML_ItemData p;
        ASSERT_TRUE(p.read(bytes.data(), bytes.size())) << c.x;
        EXPECT_EQ(p.sx, c.cutSx) << c.x << "," << c.y;
        EXPECT_EQ(p.sy, c.cutSy) << c.x << "," << c.y;
        // Two bytes for each cell that is left. A piece wholly off the map still loads, with size
        // 0 and empty layers, which is why its position and first cell are not checked below.
        EXPECT_EQ(p.closed.size(), static_cast<size_t>(c.cutSx * c.cutSy * 2));
        if (c.cutSx) {
            EXPECT_EQ(p.x, c.cutX);
            EXPECT_EQ(p.y, c.cutY);
            EXPECT_EQ(p.closed[0], c.firstHeight) << c.x << "," << c.y;
        }
    }
}

TEST_F(MapPieces, HidingAnItemNeedsAPieceWithItsCode) {
    iML_DataSet s;
    for (int code : {5, 7, 7}) {
        auto p = std::make_unique<aciML_ItemData>();
        p->code = code;
        s.items.push_back(std::move(p));
    }
    s.hide_item(9);  // no piece: returns at once
    for (const auto& p : s.items)
        EXPECT_EQ(p->flags, 0);
    s.hide_item(5);
    EXPECT_EQ(s.items[0]->flags, ML_ITEM_HIDES);
    s.hide_item(7);
    // The OR holds for either of the two pieces with code 7, so the test does not fix which
    // duplicate is marked.
    EXPECT_EQ((s.items[1]->flags | s.items[2]->flags), ML_ITEM_HIDES);
}

TEST_F(MapPieces, AClickOpensAHidingPieceUnlessMostOfItIsCovered) {
    fixtures::MemoryFrame frame(800, 600);
    struct Case {
        int coveredCells;  // of the 6 changed cells, how many carry bit 0x40 in the map now
        bool opens;
    };
    // The limit lies between one and two covered cells out of six: with two the click already
    // leaves the piece hiding its item.
    for (const Case& c : {Case{0, true}, Case{1, true}, Case{2, false}, Case{6, false}}) {
        fixtures::MenuMapRows rows(64, 90, 0x08);
        for (int k = 0; k < c.coveredCells; ++k)
            rows.attr(100 + k, 30) |= 0x40;
        menus_test::MenuMapCase map(menus_test::identityRamps(), rows);
        map.openAll();
        // A new layer for each case, so that the pending flushes counted below belong to this case
        // alone.
        iML_Replace(true);
        iML_DataSet s;
        auto p = std::make_unique<aciML_ItemData>();
        std::vector<uint8_t> body(6, 150);
        body.resize(12, 0x4C);
        const auto bytes = frameData(6, 1, 2, 100, 30, body);
        ASSERT_TRUE(p->read(bytes.data(), bytes.size()));
        p->code = 68;
        // Taken before the move, since p is null afterwards. The piece itself stays at its place
        // on the heap, so the reference remains good.
        aciML_ItemData& piece = *p;
        s.items.push_back(std::move(p));
        s.click(101, 30);  // not hiding: nothing
        EXPECT_EQ(height(101, 30), 90);
        s.hide_item(68);
        s.click(99, 30);  // beside it: nothing
        EXPECT_EQ(piece.flags, ML_ITEM_HIDES);
        s.click(101, 30);
        // Opening clears the hiding flag; a refused click leaves it set.
        EXPECT_EQ(piece.flags == 0, c.opens) << c.coveredCells;
        // Opened: the even cells take the lower open height (128 - 22 / 2 = 117 is above 90, so 90 stays) and the
        // open material; a single-level first cell passes both to its pair.
        const uint8_t material = c.opens ? 0x1C : 0x08;
        EXPECT_EQ(attr(104, 30) & 0x3C, material) << c.coveredCells;
        EXPECT_EQ(height(104, 30), 90);
        // Only a click that opens the piece queues a flush. It is carried out while this case's
        // map still exists.
        EXPECT_EQ(iMLDispatcher->pending_flushes(), c.opens ? 1 : 0);
        iMLDispatcher->flush();
    }
}

// The flag alone selects the layers that redraw() writes: closed while ML_ITEM_HIDES is set, open
// once it is clear.
TEST_F(MapPieces, RedrawWritesTheClosedLayersWhileThePieceHidesAnItem) {
    fixtures::MemoryFrame frame(800, 600);
    menus_test::MenuMapCase map(menus_test::identityRamps(), fixtures::MenuMapRows(64, 90, 0x08));
    map.openAll();
    auto s = std::make_unique<iML_DataSet>();
    s->id = 4;
    auto p = std::make_unique<aciML_ItemData>();
    std::vector<uint8_t> body = {160, 160, 0x4C, 0x4C};
    const auto bytes = frameData(2, 1, 2, 200, 5, body);
    ASSERT_TRUE(p->read(bytes.data(), bytes.size()));
    p->code = 3;
    aciML_ItemData& piece = *p;
    s->items.push_back(std::move(p));
    iMLDispatcher->sets.push_back(std::move(s));
    // The set has to be in the list before it can be selected by its id; curSet is used right
    // after.
    iMLDispatcher->select_set(4);
    iMLDispatcher->curSet->hide_item(3);
    iMLDispatcher->redraw();
    EXPECT_EQ(height(200, 5), 160);
    EXPECT_EQ(attr(201, 5), 0x4C);
    // Clearing the flag by hand has the same effect on it as a click that opens the piece, without
    // the test for covered cells.
    piece.flags = 0;
    iMLDispatcher->redraw();
    EXPECT_EQ(height(200, 5), 112);  // 128 - 32 / 2
    EXPECT_EQ(attr(201, 5), 0x5C);
    // Each of the two redraws adds a flush, and nothing has called flush() in between.
    EXPECT_EQ(iMLDispatcher->pending_flushes(), 2);
}

}  // namespace
