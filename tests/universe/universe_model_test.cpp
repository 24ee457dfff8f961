// The universe's lists, lookups, model indices, route table, the Gamer's record and the release of actors.
#include <gtest/gtest.h>

#include "fixtures/tempdir.h"
#include "fixtures/universe_prm_writer.h"
#include "core/game_random.h"
#include "universe/universe_files.h"
#include "universe/universe_state.h"

namespace {

// Bare list element for the link tests. The list functions only relink it and leave its storage
// alone, so the tests can keep elements on the stack.
struct Named : listElem {
    const char* n;
    explicit Named(const char* name) : n(name) {}
    const char* GetName() override { return n; }
};

// Joins the names by following the next links from the head, so one string shows both membership
// and order; an empty list gives "".
std::string names(Named* head) {
    std::string s;
    for (Named* e = head; e; e = ektNext(e))
        s += e->n;
    return s;
}

// The universe lives in globals, so it is freed both before and after each test to stop one test's
// lists leaking into the next.
class UniverseModel : public testing::Test {
protected:
    fixtures::TempDir dir;
    // Must stay declared after dir: its initialiser uses dir's path, and members are destroyed in
    // reverse order, so this one ends while the directory object still exists.
    fixtures::ScopedChdir cd{dir.path()};

    void SetUp() override {
        ektFreeUniverse();
    }
    void TearDown() override {
        ektFreeUniverse();
    }
    void load(const fixtures::UniversePrmSet& set) {
        fixtures::writeUniverse(dir.path(), set);
        // Restarts dolly numbering, so ids don't depend on how many universes earlier tests
        // loaded.
        DollyIdCounter = 1;
        XLoadStatus s = ektReadNewUniverse();
        // A failed ASSERT returns from load alone; the calling test carries on after it.
        ASSERT_TRUE(s.ok()) << s.message << " / " << s.subject;
    }
};

}  // namespace

TEST(UniverseLists, HeadKeepsTheTailAndRemovalRelinks) {
    Named a("a"), b("b"), c("c"), d("d");
    Named* head = nullptr;
    for (Named* e : {&a, &b, &c, &d})
        ektLink(head, e);
    EXPECT_EQ(names(head), "abcd");
    // The head's last points at the tail, while every other element's last points at its
    // predecessor.
    EXPECT_EQ(head->last, &d);
    EXPECT_EQ(c.last, &b);
    EXPECT_EQ(ektFindByName(head, "c"), &c);
    EXPECT_EQ(ektFindByName(head, "C"), nullptr);  // case-sensitive
    ektUnlink(head, &d);  // the tail
    EXPECT_EQ(head->last, &c);
    EXPECT_EQ(c.next, nullptr);
    ektUnlink(head, &b);  // the middle
    EXPECT_EQ(names(head), "ac");
    EXPECT_EQ(c.last, &a);
    ektUnlink(head, &a);  // the head
    EXPECT_EQ(head, &c);
    // A lone element is its own tail, so the new head's last points to itself.
    EXPECT_EQ(head->last, &c);
    ektLink(head, &d);
    EXPECT_EQ(names(head), "cd");
    EXPECT_EQ(head->last, &d);
    ektUnlink(head, &c);
    ektUnlink(head, &d);
    EXPECT_EQ(head, nullptr);
    EXPECT_EQ(ektListCount(head), 0);
}

TEST_F(UniverseModel, ItemTypeByCodeTakesAlternateCodesFirst) {
    auto set = fixtures::testUniverse();
    // Type n sits in row n + 1, and column 2 holds its alternate code.
    set.item[1 + 10][2] = "A";  // type 10's alternate code is type 0's code
    // Type 0 loses 'A' to type 10, so it gets '#' as a code that still finds it.
    set.item[1 + 0][2] = "#";
    load(set);
    EXPECT_EQ(ektItemTypeByCode('H'), 30);
    EXPECT_EQ(ektItemTypeByCode('G'), 30);
    EXPECT_EQ(ektItemTypeByCode('A'), 10);
    EXPECT_EQ(ektItemTypeByCode('B'), 1);
    EXPECT_EQ(ektItemTypeByCode('#'), 0);
    EXPECT_EQ(ektItemTypeByCode('s'), 52);
    EXPECT_EQ(ektItemTypeByCode('z'), -1);
    EXPECT_EQ(ektItemTypeByName("Item5"), -1);
    EXPECT_EQ(ektMechosTypeByName("lawnmower"), -1);
    EXPECT_EQ(ektMechosTypeByName("LawnMower"), 0);
}

TEST_F(UniverseModel, MechosModelGivesFourModelsPerThirdGroupType) {
    load(fixtures::testUniverse());  // groups 8, 11, 5
    EXPECT_EQ(ektMechosModel(0), 0);
    EXPECT_EQ(ektMechosModel(18), 18);
    EXPECT_EQ(ektMechosModel(19), 19);
    // The first two groups cover types 0 to 18 and map to themselves. From 19 on the model is 19 +
    // 4 * (type - 19) + variant: type 19 with variant 3 gives 22, type 20 with variant 1 gives 24.
    MechosTypeTable[19]->variant = 3;
    EXPECT_EQ(ektMechosModel(19), 22);
    MechosTypeTable[23]->variant = 3;
    EXPECT_EQ(ektMechosModel(23), 38);  // the last of the 40 models
    MechosTypeTable[20]->variant = 1;
    EXPECT_EQ(ektMechosModel(20), 24);
}

TEST(UniverseTables, RouteTableGoesThroughWorldOne) {
    // -15 ends in the hex digits F1, so its low four bits are 1 and the next four are 15; -1 has
    // every bit set.
    const int32_t expected[4][4] = {{-1, -1, -15, -15}, {-1, -1, -1, -1}, {-15, -1, -1, -15}, {-15, -1, -15, -1}};
    for (int f = 0; f < 4; ++f)
        for (int t = 0; t < 4; ++t)
            EXPECT_EQ(RouteTable[f][t], expected[f][t]);
    EXPECT_EQ(RouteTable[0][2] & 15, 1);          // first hop: world 1
    EXPECT_EQ((RouteTable[0][2] >> 4) & 15, 15);  // then the destination
}

TEST(UniverseTables, GamerResultNewGameValuesAndNamedWords) {
    // Dirties one word with a non-zero starting value and one that starts at zero, so the loop
    // proves reset writes both.
    GamerResult.words[43] = 77;
    GamerResult.words[10] = 5;
    GamerResult.reset();
    const int minusOne[] = {33, 34, 59};
    for (int w = 0; w < 77; ++w) {
        int want = 0;
        if (w == 43)
            want = 15;
        for (int m : minusOne)
            if (w == m)
                want = -1;
        if (w >= 69 && w <= 74)
            want = 1;
        EXPECT_EQ(GamerResult.words[w], want) << w;
    }
    EXPECT_EQ(LUCK, 15);
    EXPECT_EQ(DOMINANCE, 0);
    // LUCK and DominanceBonus are other names for words 43 and 58, so a write through the name
    // must show in the array.
    LUCK = 40;
    DominanceBonus = -3;
    EXPECT_EQ(GamerResult.words[43], 40);
    EXPECT_EQ(GamerResult.words[58], -3);
    // Restores the shared record for whichever test runs next.
    GamerResult.reset();
}

TEST_F(UniverseModel, FreeDeletesTovrelsWithCarAndCargoAndWorldItems) {
    load(fixtures::testUniverse());
    for (int i = 0; i < 3; ++i) {
        auto* t = new ektTovrel;
        t->id = TovrelIdCounter++;
        t->car = new ektMechos;
        for (int k = 0; k < 2; ++k)
            ektLink(t->cargo, new ektItem);
        ektLinkElement(t);
        // Ends on the last tovrel made, giving the free a dangling pointer to clear.
        Gamer = t;
    }
    // These objects hang from worlds and towns, not from ElementList, so freeing that list alone
    // would miss them.
    ektLink(WorldTable[2]->items, new ektItem);
    auto* farmer = new ektFlyFarmer;
    WorldTable[2]->flyFarmers = farmer;
    ektLink(EscaveList->shop->cars, new ektMechos);
    ektLink(EscaveList->shop->items, new ektItem);
    ektLink(EscaveList->incoming, new ektTradeItem);
    int actors = 0;
    for (ektElement* e = ElementList; e; e = e->next)
        ++actors;
    EXPECT_EQ(actors, 9 + 3);  // the dollies, then the tovrels
    EXPECT_EQ(ElementList->last->type, 2);
    ektFreeUniverse();  // LSan finds anything left behind
    EXPECT_EQ(ElementList, nullptr);
    EXPECT_EQ(Gamer, nullptr);
    EXPECT_EQ(WorldTable[2], nullptr);
}
