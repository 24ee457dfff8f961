// Tests of the interface's six universe record lists: their saved form, order and bounded reading.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "interface/aci_universe_items.h"
#include "universe/ekt_shop.h"

namespace {

// Checks the saved form of the record lists against bytes built by hand with putS32, which writes
// a 32-bit word low byte first. A list is a count followed by seven words per record: the two cell
// numbers, code, price, sale price and two parameters. The six global lists are saved one after
// another, so a reader must end exactly where the data does. Loading appends to the list it is
// given and reports bad data through its status.
void putS32(std::vector<uint8_t>& out, int32_t v) {
    for (int i = 0; i < 4; i++)
        out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}

// The lists are globals, so records loaded by one test would otherwise still be there in the next.
struct ListsFixture : ::testing::Test {
    void TearDown() override {
        for (ektActInt** l : {&aciShopItems, &aciShopCars, &aciGamerItems, &aciGamerCar, &aciPendingItems,
                              &aciOfferItems})
            aciFreeActIntList(*l);
    }
};

using AciUniverseItems = ListsFixture;

TEST_F(AciUniverseItems, SixEmptyListsSaveAsSixZeroCounts) {
    std::vector<uint8_t> out;
    aciSaveActIntLists(out);
    // Six counts of four bytes each, with no other header or trailer.
    EXPECT_EQ(out, std::vector<uint8_t>(24, 0));
    XReader in(out);
    ASSERT_TRUE(aciLoadActIntLists(in).ok());
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(aciShopItems, nullptr);
    EXPECT_EQ(aciOfferItems, nullptr);
}

TEST_F(AciUniverseItems, SavedListKeepsOrderAndFields) {
    ektActInt* list = nullptr;
    ektLink(list, ektNewActInt(61, 10, 5, 7, 8));
    ektLink(list, ektNewActInt(45, 300, 150, 1, 2));
    ektLink(list, ektNewActInt(68, 20, 9, 0, 3));
    list->ui[0] = 4;
    list->ui[1] = -1;
    std::vector<uint8_t> out;
    aciSaveActIntList(out, list);
    // Four bytes of count and three records of 28 bytes make 88.
    ASSERT_EQ(out.size(), 4u + 3 * 28);
    // The first record's fields, in order, after the count 3.
    std::vector<uint8_t> head;
    for (int32_t v : {3, 4, -1, 61, 10, 5, 7, 8})
        putS32(head, v);
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 32), head);

    ektActInt* back = nullptr;
    ektLink(back, ektNewActInt(1, 0, 0, 0, 0));  // loading appends after what is there
    XReader in(out);
    ASSERT_TRUE(aciLoadActIntList(in, back, 0).ok());
    EXPECT_TRUE(in.atEnd());
    std::vector<int> codes;
    for (ektActInt* r = back; r; r = ektNext(r))
        codes.push_back(r->code);
    EXPECT_EQ(codes, (std::vector<int>{1, 61, 45, 68}));
    const ektActInt* second = ektNext(back);
    EXPECT_EQ(second->ui[0], 4);
    EXPECT_EQ(second->ui[1], -1);
    EXPECT_EQ(second->price, 10);
    EXPECT_EQ(second->sellPrice, 5);
    EXPECT_EQ(second->param1, 7);
    EXPECT_EQ(second->param2, 8);
    // The head's last pointer must reach the final record after loading: two steps on from 61 is
    // 68.
    EXPECT_EQ(back->last, static_cast<const listElem*>(ektNext(ektNext(second))));
    // These two lists are local, so the fixture does not free them.
    aciFreeActIntList(list);
    aciFreeActIntList(back);
}

// The words are written first and then extraBytes zero bytes, which lets a case stop in the middle
// of a word: no words and 2 bytes is half a count.
struct BadForm {
    const char* what;
    std::vector<int32_t> words;
    int extraBytes;
};

// A list is taken whole or not at all. With count 2 and one complete record, that good record must
// not be appended either.
TEST_F(AciUniverseItems, BadSavedFormsFailAndAppendNothing) {
    const BadForm cases[] = {
        {"no count at all", {}, 0},
        {"count cut short", {}, 2},
        {"count 1 without a record", {1}, 0},
        {"count 2 with one record", {2, 0, 0, 61, 1, 1, 0, 0}, 0},
        {"record cut short", {1, 0, 0, 61, 1, 1, 0}, 0},
        {"negative count", {-1}, 0},
        {"count past the limit", {0x10001}, 0},
    };
    for (const BadForm& c : cases) {
        std::vector<uint8_t> data;
        for (int32_t v : c.words)
            putS32(data, v);
        data.insert(data.end(), c.extraBytes, 0);
        XReader in(data);
        ektActInt* list = nullptr;
        const XLoadStatus s = aciLoadActIntList(in, list, 1);
        EXPECT_FALSE(s.ok()) << c.what;
        if (!s.ok()) {
            EXPECT_STREQ(s.message, "Bad item list") << c.what;
        }
        EXPECT_EQ(list, nullptr) << c.what;
        // Does its work only if a check above failed and records were appended.
        aciFreeActIntList(list);
    }
}

// The lists before the bad one keep what they loaded: the shop's goods are empty, the vehicles
// hold one record of code 3, and the third list fails without undoing them.
TEST_F(AciUniverseItems, SixListsStopAtTheFirstBadOne) {
    std::vector<uint8_t> data;
    putS32(data, 0);
    putS32(data, 1);
    for (int32_t v : {0, 0, 3, 100, 50, 0, 0})
        putS32(data, v);
    putS32(data, 5);  // the player's goods claim five records that are not there
    XReader in(data);
    EXPECT_FALSE(aciLoadActIntLists(in).ok());
    ASSERT_NE(aciShopCars, nullptr);
    EXPECT_EQ(aciShopCars->code, 3);
    EXPECT_EQ(aciGamerItems, nullptr);
}

// The cell and the code are written separately and leave each other alone; -1 is stored as it is,
// like any other cell number.
TEST(AciUniverseRecords, ItemRecordTakesCellAndCode) {
    ektActInt* r = ektNewActInt(45, 1, 1, 0, 0);
    aciItemRecordCell(r, 3, 2);
    aciItemRecordCode(r, 61);
    EXPECT_EQ(r->ui[0], 3);
    EXPECT_EQ(r->ui[1], 2);
    EXPECT_EQ(r->code, 61);
    aciItemRecordCell(r, -1, -1);
    EXPECT_EQ(r->ui[0], -1);
    EXPECT_EQ(r->ui[1], -1);
    aciItemRecordCell(nullptr, 1, 1);  // an item without a record
    delete r;
}

}  // namespace
