// The interface block of a saved game: its bytes for a hold, an empty hold and no hold; the hold, cash and world
// map read back; version 0 and 2; town templates in town mode; damaged blocks leave everything as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fixtures/aci_panel_builder.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_scheme.h"
#include "interface/aci_trade.h"
#include "interface/interface_state.h"
#include "interface/inv_matrix.h"

namespace {

using namespace fixtures;
using Bytes = std::vector<uint8_t>;

// Checks the interface block of a save both ways: what write_block puts out and what load makes of
// given bytes. A block is a row of 32-bit words, low byte first: version, hold type or -1, with a
// hold the item count and four words per item (id, column, row, serial), then the cash. With a
// world map, flag words and link bytes of its worlds follow. The fixture links driving and town
// templates into one dispatcher, and the tests go through block() and read().
void put32(Bytes& b, int32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}
Bytes words(std::initializer_list<int32_t> ws) {
    Bytes b;
    for (int32_t w : ws) put32(b, w);
    return b;
}

// Hold type 2: 2 x 2 cells; item 4 takes one cell, item 6 two in a row. Town templates have id + 0 and x 500.
class AciSaveBlock : public ::testing::Test {
protected:
    actIntDispatcher d;
    void SetUp() override {
        aciDrivingCellSize = aciCellSize = aciTownCellSize = 20;
        for (int town = 0; town < 2; ++town) {
            MatrixSpec m;
            m.type = m.id = 2;
            m.x = town ? 500 : 0;
            m.matrix = {"11", "11"};
            (town ? d.townMatrices : d.matrixTemplates).link(buildMatrix(m));
            for (auto [id, shape] : {std::pair{4, std::vector<std::pair<int, int>>{{0, 0}}},
                                     std::pair{6, std::vector<std::pair<int, int>>{{0, 0}, {1, 0}}}}) {
                ItemSpec s;
                s.id = id;
                s.shape = shape;
                // The name tells which set an item came from, since ids and shapes are the same in
                // both.
                s.name = town ? "town" : "driving";
                (town ? d.townItems : d.itemTemplates).link(buildItem(s));
            }
        }
    }
    void TearDown() override {
        // Tests may leave their hold in place, so it is given back here through the dispatcher. A
        // test that frees it earlier must also null the pointer, or it would be freed twice.
        if (d.curMatrix) d.free_matrix(d.curMatrix);
        d.curMatrix = nullptr;
    }
    Bytes block() const {
        Bytes b;
        d.write_block(b);
        return b;
    }
    XLoadStatus read(const Bytes& b) {
        XReader in(b);
        XLoadStatus s = d.load(in);
        // A load that succeeds must have used up the whole block; a failed one may stop anywhere,
        // so its position is not checked.
        if (s) {
            EXPECT_TRUE(in.atEnd());
        }
        return s;
    }
};

TEST_F(AciSaveBlock, OneItemHoldIsThe32BytesAndReadsBack) {
    d.curMatrix = d.new_matrix(2, 0);
    ASSERT_TRUE(d.curMatrix->put(0, 1, d.get_item(4)->copy(), 0));
    aciCash = 1200;
    // Eight words: version 1, hold type 2, one item, then id 4, column 0, row 1, serial 1, and the
    // cash: 1200 is 0x4B0, stored as B0 04 00 00.
    const Bytes expected = {1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0xB0, 4, 0, 0};
    EXPECT_EQ(block(), expected);

    aciCash = 0;
    ASSERT_TRUE(read(expected));
    ASSERT_NE(d.curMatrix, nullptr);
    EXPECT_EQ(d.curMatrix->type, 2);
    ASSERT_EQ(d.curMatrix->items.count, 1);
    const auto* it = static_cast<const invItem*>(d.curMatrix->items.head);
    EXPECT_EQ(it->id, 4);
    EXPECT_EQ(it->column, 0);
    EXPECT_EQ(it->row, 1);
    EXPECT_EQ(it->serial, 1);
    EXPECT_EQ(it->name, "driving");
    EXPECT_EQ(aciCash, 1200);
}

TEST_F(AciSaveBlock, EmptyHoldAndNoHold) {
    aciCash = 7;
    d.curMatrix = d.new_matrix(2, 0);
    EXPECT_EQ(block(), words({1, 2, 0, 7}));
    d.free_matrix(d.curMatrix);
    d.curMatrix = nullptr;
    // Without a hold the type is -1 and no count follows, so the block has three words instead of
    // four.
    EXPECT_EQ(block(), words({1, -1, 7}));

    // Reading an empty hold gives the hold; reading -1 takes the hold away.
    ASSERT_TRUE(read(words({1, 2, 0, 9})));
    ASSERT_NE(d.curMatrix, nullptr);
    EXPECT_EQ(d.curMatrix->items.count, 0);
    EXPECT_EQ(aciCash, 9);
    ASSERT_TRUE(read(words({0, -1, 11})));  // version 0 reads as 1
    EXPECT_EQ(d.curMatrix, nullptr);
    EXPECT_EQ(aciCash, 11);
}

TEST_F(AciSaveBlock, TownModeUsesTownTemplatesAndKeepsSerialsInReverseOrder) {
    // Set before the read, as the mode decides which templates the hold and its items are built
    // from.
    d.flags |= ACI_TOWN;
    ASSERT_TRUE(read(words({1, 2, 2, 6, 0, 0, 5, 4, 1, 1, 3, 40})));
    ASSERT_EQ(d.curMatrix->items.count, 2);
    EXPECT_EQ(d.curMatrix->x, 500);
    const auto* first = static_cast<const invItem*>(d.curMatrix->items.head);
    EXPECT_EQ(first->id, 4);
    EXPECT_EQ(first->serial, 3);
    EXPECT_EQ(first->name, "town");
    // Item 6 came first in the block but is now second: an item read later goes in ahead of the
    // earlier one.
    EXPECT_EQ(static_cast<const invItem*>(first->next)->serial, 5);
    // Written back newest first: the file order reversed.
    EXPECT_EQ(block(), words({1, 2, 2, 4, 1, 1, 3, 6, 0, 0, 5, 40}));
}

TEST_F(AciSaveBlock, WorldMapFlagsAndLinksFollowTheCash) {
    d.worldMap = std::make_unique<aciWorldMap>();
    for (int k = 0; k < 2; ++k) {
        auto* w = new aciWorldData;
        w->id = k;
        w->flags = 0x10 + k;
        w->links[k + 1] = 1;
        d.worldMap->add(w);
    }
    aciCash = 3;
    Bytes b = block();
    Bytes expected = words({1, -1, 3});
    // Newest world first.
    put32(expected, 0x11);
    put32(expected, 0x10);
    Bytes l1(13, 0), l0(13, 0);
    l1[2] = 1;
    l0[1] = 1;
    expected.insert(expected.end(), l1.begin(), l1.end());
    expected.insert(expected.end(), l0.begin(), l0.end());
    EXPECT_EQ(b, expected);

    b[12] = 0x7f;  // the newest world's flags
    // Three head words and two flag words take 20 bytes, so the newest world's 13 link bytes start
    // at 20 and this is its link 5.
    b[20 + 5] = 1;
    ASSERT_TRUE(read(b));
    const auto* newest = static_cast<const aciWorldData*>(d.worldMap->entries.head);
    EXPECT_EQ(newest->flags, 0x7f);
    EXPECT_EQ(newest->links[5], 1);
    EXPECT_EQ(newest->links[2], 1);
}

TEST_F(AciSaveBlock, BadBlocksFailAndChangeNothing) {
    aciCash = 55;
    d.curMatrix = d.new_matrix(2, 0);
    ASSERT_TRUE(d.curMatrix->put(1, 1, d.get_item(4)->copy(), 0));
    invMatrix* before = d.curMatrix;
    struct Case {
        const char* what;
        Bytes bytes;
        const char* message;
    };
    // Item 6 needs two cells in a row, so at column 1 it would reach column 2 of a hold that has
    // only columns 0 and 1. Five items cannot fit four cells: the first four fill them and the
    // fifth lands on column 0, row 0 again. The huge count has a single word behind it.
    const Case cases[] = {
        {"version 2", words({2, -1, 1}), "Bad save version..."},
        {"unknown matrix type", words({1, 9, 0, 1}), "Bad save block..."},
        {"unknown item", words({1, 2, 1, 8, 0, 0, 1, 1}), "Bad save block..."},
        {"item off the grid", words({1, 2, 1, 6, 1, 0, 1, 1}), "Bad save block..."},
        {"two items in one cell", words({1, 2, 2, 4, 0, 0, 1, 4, 0, 0, 2, 1}), "Bad save block..."},
        {"huge item count", words({1, 2, 0x7fffffff, 1}), "Bad save block..."},
        {"more items than cells", words({1, 2, 5, 4, 0, 0, 1, 4, 1, 0, 2, 4, 0, 1, 3, 4, 1, 1, 4, 4, 0, 0, 5, 1}),
         "Bad save block..."},
        {"cut before the cash", words({1, -1}), "Bad save block..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const XLoadStatus s = read(c.bytes);
        ASSERT_FALSE(s.ok());
        EXPECT_STREQ(s.message, c.message);
        // The pointer itself is compared, so a failed load that rebuilt an equal hold would not
        // pass.
        EXPECT_EQ(d.curMatrix, before);
        EXPECT_EQ(d.curMatrix->items.count, 1);
        EXPECT_EQ(aciCash, 55);
    }
}

}  // namespace
