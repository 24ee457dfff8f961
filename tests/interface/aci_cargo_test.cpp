// The hold as the vehicles keep it: placing items by type, linking them to game items, their cells, removing
// them, unlinking, the item in hand given back, the item placed last and the hold's template.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/aci_panel_builder.h"
#include "fixtures/aci_picture_writer.h"
#include "fixtures/child.h"
#include "fixtures/tempdir.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_events.h"
#include "interface/aci_operations.h"
#include "interface/aci_scheme.h"
#include "interface/fnc_menu.h"
#include "interface/interface_state.h"
#include "interface/inv_matrix.h"
#include "lib/zurur/xtrace.h"
#include "interface_test_helpers.h"
#include "world/items_dispatcher.h"

namespace {

using namespace fixtures;

// One recorded call of the player's item event. The defaulted comparison lets a test check the
// whole list of calls, order included, in one expectation.
struct ItemCall {
    int code;
    StuffObject* item;
    int value;
    bool operator==(const ItemCall&) const = default;
};
// Kept outside the fixture because the callback that fills it captures nothing; SetUp empties it
// for each test.
std::vector<ItemCall> itemCalls;

// Builds an item whose shape is a list of (column, row) cells counted from its own corner. The
// test has to hand the result on, to a template list or to the hand.
invItem* itemOf(int id, std::vector<std::pair<int, int>> shape, int slotType = 0) {
    ItemSpec s;
    s.id = id;
    s.shape = std::move(shape);
    s.slotType = slotType;
    return buildItem(s);
}

// Formats a pointer with %p, to match the address at the end of the failure lines of the linking
// functions.
std::string address(const void* p) {
    char text[32];
    std::snprintf(text, sizeof text, "%p", p);
    return text;
}

class AciCargo : public ::testing::Test {
protected:
    void SetUp() override {
        aciCellSize = 20;
        itemCalls.clear();
        // Replaces the game's side of the interface with a recorder, so a test sees which events
        // the hold sends without a world running.
        aciGame.playerItemEvent = [](int code, StuffObject* item, int value) {
            itemCalls.push_back({code, item, value});
        };
        aciCurrentDispatcher = new actIntDispatcher;
        d().mode = ACI_INVENTORY_MODE;
        // Driving templates: type 5 one cell, type 6 two cells in a row, type 7 one cell of slot type 2.
        d().itemTemplates.link(itemOf(5, {{0, 0}}));
        d().itemTemplates.link(itemOf(6, {{0, 0}, {1, 0}}));
        // Linked last, so it stands at the head of the list; the test of the lent entries reaches
        // type 7 through that head.
        d().itemTemplates.link(itemOf(7, {{0, 0}}, 2));
        // Town template of type 5: three cells in a row.
        d().townItems.link(itemOf(5, {{0, 0}, {1, 0}, {2, 0}}));
        d().curMatrix = hold();
    }
    void TearDown() override {
        delete aciCurrentDispatcher;
        aciCurrentDispatcher = nullptr;
    }
    actIntDispatcher& d() { return *aciCurrentDispatcher; }
    invMatrix& m() { return *d().curMatrix; }
    // A hold of three columns and two rows; cells (1, 1) and (2, 1) are slot 0 of slot type 2.
    static invMatrix* hold() {
        MatrixSpec s;
        s.matrix = {"111", "111"};
        // Slot numbers are written one higher than the slot they name: 1 here is slot 0 in the
        // mount event, and 0 marks a plain cell.
        s.slotNums = {{0, 0, 0}, {0, 1, 1}};
        s.slotTypes = {{0, 0, 0}, {0, 2, 2}};
        return buildMatrix(s);
    }
    invItem* at(int column, int row) { return m().cell(column, row)->item; }
    // Counts cells and not items, so a two-cell item adds 2. Compared with the item count, it
    // shows whether an item covers its whole shape.
    int occupied() {
        int n = 0;
        for (const invCell& c : m().cells)
            n += c.item != nullptr;
        return n;
    }
};

TEST_F(AciCargo, PutPlacesACopyOfTheTemplateOrFreesIt) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> before;  // type 5 items placed first at these cells
        int type, x, y;
        bool town;
        // A refused item leaves the item and cell counts as the earlier items made them; its
        // column and row are then just placeholders and are not read.
        int result, column, row, items, cells;  // column and row of the new item when placed
    } cases[] = {
        {"at its cell", {}, 6, 1, 0, false, 1, 1, 0, 1, 2},
        {"where the matrix chooses", {{0, 0}}, 6, -1, -1, false, 1, 1, 0, 2, 3},
        {"off the grid", {}, 6, 2, 0, false, 0, -1, -1, 0, 0},
        {"on an occupied cell", {{1, 0}}, 5, 1, 0, false, 0, -1, -1, 1, 1},
        {"no room anywhere", {{0, 0}, {1, 0}, {2, 0}, {0, 1}}, 6, -1, -1, false, 0, -1, -1, 4, 4},
        {"of the wrong slot type", {}, 5, 1, 1, false, 0, -1, -1, 0, 0},
        {"into its slot", {}, 7, 2, 1, false, 1, 2, 1, 1, 2},
        {"the town template in town", {}, 5, 0, 0, true, 1, 0, 0, 1, 3},
    };
    // Some of the expected numbers: with (0, 0) taken, a type 6 item goes to (1, 0) and (2, 0),
    // giving 2 items on 3 cells. Put at (2, 0), it would need column 3, which a three-column hold
    // lacks. In the case without room the two free cells belong to the slot, which type 6 does not
    // fit. The one-cell type 7 item fills both cells of its slot, hence 1 item on 2 cells.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the hold of the previous case first, so the pointer assigned next does not
        // overwrite a hold still in use.
        aciSetCurMatrix(-1);
        d().curMatrix = hold();
        d().flags = 0;
        // The earlier items are placed before the town flag is set, so they come from the driving
        // templates.
        for (auto [x, y] : c.before)
            ASSERT_EQ(aciPutItem(5, x, y), 1);
        if (c.town)
            d().flags |= ACI_TOWN;
        // Clears what the earlier items left in the flags, so a redraw request found below comes
        // from the tested call.
        m().flags = 0;
        EXPECT_EQ(aciPutItem(c.type, c.x, c.y), c.result);
        EXPECT_EQ(m().items.count, c.items);
        EXPECT_EQ(occupied(), c.cells);
        if (c.result) {
            invItem* it = at(c.column, c.row);
            ASSERT_NE(it, nullptr);
            EXPECT_EQ(it->id, c.type);
            // Serials count up from 1 in order of placing, so the newest item's serial equals the
            // number of items.
            EXPECT_EQ(it->serial, c.items);
            EXPECT_EQ(it->gameItem, nullptr);
            EXPECT_EQ(it->flags & INV_ITEM_COPY, INV_ITEM_COPY);
            EXPECT_EQ(m().flags & IM_REDRAW, IM_REDRAW);
        }
    }
    d().flags = 0;
}

// A result of 1 does not prove that an item is in a hold: without a current hold the call reports
// success as well. Both the chosen cell (-1, -1) and a given cell are tried.
TEST_F(AciCargo, PutWithoutAHoldFreesTheCopyAndReportsItPlaced) {
    aciSetCurMatrix(-1);
    ASSERT_EQ(d().curMatrix, nullptr);
    // The leak check of the test run finds a copy that was kept.
    EXPECT_EQ(aciPutItem(5, -1, -1), 1);
    EXPECT_EQ(aciPutItem(6, 0, 0), 1);
    EXPECT_EQ(d().curMatrix, nullptr);
    // Still the three driving templates: the freed items were copies and the list did not lose its
    // own.
    EXPECT_EQ(d().itemTemplates.count, 3);
}

// The fatal error ends the process, so the call runs in a child and the parent reads its exit code
// and log.
TEST_F(AciCargo, PutOfATypeWithoutATemplateIsFatal) {
    TempDir dir;
    const ChildResult r = runInChild([] { aciPutItem(99, -1, -1); }, dir.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.log, "Abbort: Bad aciPutItem() argument... code:1 val:-1\nSubj:");
}

// Linking ties a game item to an interface item of the same type that has no link yet, either at a
// given cell or the first one found.
TEST_F(AciCargo, ReInitLinksTheFirstFreeItemOfTheTypeAndMountsSlotItems) {
    ASSERT_EQ(aciPutItem(5, 0, 0), 1);
    ASSERT_EQ(aciPutItem(5, 2, 0), 1);
    ASSERT_EQ(aciPutItem(7, 1, 1), 1);
    StuffObject a, b, c, slotted, stranger;
    a.itemCode = b.itemCode = c.itemCode = 5;
    slotted.itemCode = 7;
    stranger.itemCode = 6;
    struct Case {
        StuffObject* object;
        bool xy;
        int x, y;
        int result;
        const char* failure;  // the line's start when it fails
        invItem* linked;       // the item that gets the link
    } cases[] = {
        {&a, true, 1, 0, 0, "aciReInitItemXY !it p:", nullptr},  // nothing of its type there
        {&a, true, 2, 0, 1, nullptr, at(2, 0)},
        {&b, false, 0, 0, 1, nullptr, at(0, 0)},                   // the first one left without a link
        {&c, false, 0, 0, 0, "aciReInitItem !it p:", nullptr},     // both are linked now
        {&c, true, 0, 0, 0, "aciReInitItemXY !it p:", nullptr},
        {&stranger, false, 0, 0, 0, "aciReInitItem !it p:", nullptr},
        {&slotted, true, 1, 1, 1, nullptr, at(1, 1)},
    };
    // The cases share one hold and their order matters: a takes the item at (2, 0), which leaves
    // (0, 0) for b, and after that c finds no free item of type 5 by either call.
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.object->itemCode) + (k.xy ? " xy" : ""));
        testing::internal::CaptureStdout();
        const int result = k.xy ? aciReInitItemXY(k.object, k.x, k.y) : aciReInitItem(k.object);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(result, k.result);
        // A success prints nothing; a failure prints one line that ends in the address of the game
        // item.
        EXPECT_EQ(out, k.failure ? k.failure + address(k.object) + "\n" : "");
        if (k.linked) {
            EXPECT_EQ(k.linked->gameItem, k.object);
        }
    }
    // Only the item in a numbered slot is mounted, into slot 0.
    EXPECT_EQ(itemCalls, (std::vector<ItemCall>{{4, &slotted, 0}}));
    // -9 is neither a cell nor the -1 that asks the matrix to choose, so an untouched output can
    // be told from a stored one.
    int x = -9, y = -9;
    aciGetItemCell(&a, x, y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(2, 0));
    aciGetItemCell(&slotted, x, y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(1, 1));
    x = y = -9;
    aciGetItemCell(&c, x, y);  // not in the hold: nothing stored
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(-9, -9));
    // Unlinking keeps the items in the hold and clears just their links. A cell is looked up by
    // the link, so afterwards a is no longer found.
    aciUnlinkItems();
    for (aciElement* e = m().items.head; e; e = e->next)
        EXPECT_EQ(static_cast<invItem*>(e)->gameItem, nullptr);
    aciGetItemCell(&a, x, y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(-9, -9));
}

// The failure's line is a line of the step trace: without TOVRELS_TRACE the player's standard output stays clean.
TEST_F(AciCargo, AFailedLinkPrintsNothingWithoutTheTrace) {
    StuffObject stranger;
    stranger.itemCode = 6;
    // Turns the trace off for this scope and puts the old value back even if the test ends early;
    // the linking test above needs the trace on for its failure lines.
    struct TraceOff {
        int saved = xtTraceOn;
        TraceOff() { xtTraceOn = 0; }
        ~TraceOff() { xtTraceOn = saved; }
    } off;
    testing::internal::CaptureStdout();
    // The hold is empty, so both calls fail, and the result 0 is then the one sign of it.
    EXPECT_EQ(aciReInitItemXY(&stranger, 0, 0), 0);
    EXPECT_EQ(aciReInitItem(&stranger), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(AciCargo, TheCellOfTheFirstItemOfAType) {
    ASSERT_EQ(aciPutItem(5, 2, 0), 1);
    ASSERT_EQ(aciPutItem(7, 1, 1), 1);
    ASSERT_EQ(aciPutItem(5, 0, 0), 1);
    struct Case {
        int type;
        bool found;
        int x, y;
    } cases[] = {{7, true, 1, 1}, {5, true, 0, 0}, {6, false, -9, -9}};  // the newest item of 5 comes first
    for (const Case& c : cases) {
        int x = -9, y = -9;
        EXPECT_EQ(aciGetItemCellByType(c.type, x, y), c.found) << c.type;
        EXPECT_EQ(std::make_pair(x, y), std::make_pair(c.x, c.y)) << c.type;
    }
    // Without a hold the search reports false and leaves the outputs alone, just as for a type
    // that is not there.
    aciSetCurMatrix(-1);
    int x = -9, y = -9;
    EXPECT_FALSE(aciGetItemCellByType(5, x, y));
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(-9, -9));
}

TEST_F(AciCargo, RemoveAtTakesOnlyTheItemOfTheTypeAtTheCell) {
    struct Case {
        int type, x, y;
        int result;
        std::vector<int> serials;  // serials left at (0, 0), (1, 0), (2, 0); 0 an empty cell
    } cases[] = {
        {5, 1, 1, 0, {1, 2, 3}},  // no item there
        {6, 1, 0, 0, {1, 2, 3}},  // another type there
        {5, 1, 0, 1, {1, 0, 2}},  // the later serial moves down
        {5, 1, 0, 0, {1, 0, 2}},
        {5, 2, 0, 1, {1, 0, 0}},
    };
    // Placed from left to right, the items get serials 1, 2 and 3, so a serial also tells which
    // item is left in a column.
    for (int x : {0, 1, 2})
        ASSERT_EQ(aciPutItem(5, x, 0), 1);
    // The cases run on one hold, each starting from what the last one left. Taking serial 2 from
    // the middle turns 3 into 2 at (2, 0), and repeating the removal finds an empty cell and
    // returns 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(aciRemoveItemAt(c.type, c.x, c.y), c.result);
        std::vector<int> serials;
        for (int x : {0, 1, 2})
            serials.push_back(at(x, 0) ? at(x, 0)->serial : 0);
        EXPECT_EQ(serials, c.serials);
    }
    aciSetCurMatrix(-1);
    EXPECT_EQ(aciRemoveItemAt(5, 0, 0), 0);
}

// Removal goes by the linked game item and not by type: kept and held are both of type 5, yet
// removing held leaves kept's item in place.
TEST_F(AciCargo, RemoveTakesTheGameItemsInterfaceItemFromTheHoldOrTheHand) {
    ASSERT_EQ(aciPutItem(5, 0, 0), 1);
    ASSERT_EQ(aciPutItem(6, 1, 0), 1);
    StuffObject kept, held, gone;
    kept.itemCode = held.itemCode = 5;
    gone.itemCode = 6;
    ASSERT_EQ(aciReInitItem(&kept), 1);
    ASSERT_EQ(aciReInitItem(&gone), 1);
    aciRemoveItem(&gone);
    EXPECT_EQ(m().items.count, 1);
    // The type 6 item covered (1, 0) and (2, 0), so both cells must come free.
    EXPECT_EQ(at(1, 0), nullptr);
    EXPECT_EQ(at(2, 0), nullptr);
    aciRemoveItem(&gone);  // no longer shown: nothing happens
    EXPECT_EQ(m().items.count, 1);
    invItem* inHand = itemOf(5, {{0, 0}});
    inHand->gameItem = &held;
    // The dispatcher takes the item over here; the test does not delete it, and the removal below
    // has to clear both the pointer and the flag.
    d().hold(inHand);
    aciRemoveItem(&held);
    EXPECT_EQ(d().itemInHand, nullptr);
    EXPECT_EQ(d().flags & ACI_ITEM_IN_HAND, 0u);
    EXPECT_EQ(m().items.count, 1);
}

TEST_F(AciCargo, TheItemInHandGoesBackToTheWorld) {
    // With nothing in hand no event may be sent, or the game would be told of an item that does
    // not exist.
    aciDropItemInHand();  // an empty hand
    EXPECT_TRUE(itemCalls.empty());
    StuffObject held;
    held.itemCode = 6;
    invItem* inHand = itemOf(6, {{0, 0}, {1, 0}});
    inHand->gameItem = &held;
    d().hold(inHand);
    ASSERT_EQ(d().flags & ACI_ITEM_IN_HAND, ACI_ITEM_IN_HAND);
    aciDropItemInHand();
    // Giving back sends code 2 with the game item, where mounting in a slot sends code 4. The hold
    // stays empty: the item does not return to it.
    EXPECT_EQ(itemCalls, (std::vector<ItemCall>{{2, &held, 0}}));
    EXPECT_EQ(d().itemInHand, nullptr);
    EXPECT_EQ(d().flags & ACI_ITEM_IN_HAND, 0u);
    EXPECT_EQ(m().items.count, 0);
}

// The last item is found by serial and not by cell or list position, and what comes back is its
// game item. The result is null for an empty hold, for no hold, and while the newest item has no
// link.
TEST_F(AciCargo, TheLastItemIsTheOneWithTheGreatestSerial) {
    EXPECT_EQ(aciGetLastItem(), nullptr);
    StuffObject first, second, third;
    first.itemCode = second.itemCode = third.itemCode = 5;
    ASSERT_EQ(aciPutItem(5, 2, 0), 1);
    ASSERT_EQ(aciReInitItem(&first), 1);
    ASSERT_EQ(aciPutItem(5, 0, 0), 1);
    // Linked by cell, to pair second with the item just placed: it has serial 2, against 1 for the
    // item at (2, 0).
    ASSERT_EQ(aciReInitItemXY(&second, 0, 0), 1);
    EXPECT_EQ(aciGetLastItem(), &second);
    ASSERT_EQ(aciPutItem(5, 1, 0), 1);
    EXPECT_EQ(aciGetLastItem(), nullptr);  // placed last, not linked yet
    ASSERT_EQ(aciReInitItemXY(&third, 1, 0), 1);
    EXPECT_EQ(aciGetLastItem(), &third);
    ASSERT_EQ(aciRemoveItemAt(5, 0, 0), 1);
    EXPECT_EQ(aciGetLastItem(), &third);  // serial 3 became 2
    // With serials 1 and 2 left, removing third makes first, with serial 1, the greatest again.
    aciRemoveItem(&third);
    EXPECT_EQ(aciGetLastItem(), &first);
    aciSetCurMatrix(-1);
    EXPECT_EQ(aciGetLastItem(), nullptr);
}

TEST_F(AciCargo, TheHoldInTownIsACopyOfTheTownTemplate) {
    MatrixSpec driving, town;
    // Both templates have the same type, so the town flag alone decides which is copied: 2 columns
    // while driving, 4 in town.
    driving.type = town.type = 3;
    driving.matrix = {"11"};
    town.matrix = {"1111"};
    d().matrixTemplates.link(buildMatrix(driving));
    d().townMatrices.link(buildMatrix(town));
    aciSetCurMatrix(3);
    ASSERT_NE(d().curMatrix, nullptr);
    EXPECT_EQ(m().msizeX, 2);
    d().flags |= ACI_TOWN;
    aciSetCurMatrix(3);
    ASSERT_NE(d().curMatrix, nullptr);
    EXPECT_EQ(m().msizeX, 4);
    // The copy flag marks the hold as separate from the template it was made from.
    EXPECT_EQ(m().flags & IM_COPY, IM_COPY);
    d().flags = 0;
}

// An item's menu can lend its entry to the main menu: the entry appears when the item is placed
// and goes when it is removed.
TEST_F(AciCargo, TheLentEntriesFollowTheItemsInAndOut) {
    // Each of the 256 character codes gets the same solid 6 x 8 glyph, so any text in the menus
    // has a picture.
    aciFont font = interface_test::fontOf(
        AciFontArt{.width = 6, .height = 8, .count = 256,
                   .glyphs = std::vector<std::vector<std::string>>(256, std::vector<std::string>(8, "######"))},
        0);
    interface_test::FontSlot plain(false, 0, font), colour(true, 0, font);
    MenuSpec main;
    main.flags = FM_MAIN_MENU;
    main.entries = {{"Drive", 1}};
    fncMenu* mainMenu = buildMenu(main);
    d().fncMenus.link(mainMenu);
    auto* itemMenu = new fncMenu;
    itemMenu->flags = FM_ITEM_MENU | FM_SUBMENU;
    itemMenu->upMenuItem = new fncMenuItem;
    itemMenu->upMenuItem->set_text("Fire");
    // 40 differs from the 1 of Drive, so the lent entry can be recognised in the list of function
    // numbers.
    itemMenu->upMenuItem->function = 40;
    static_cast<invItem*>(d().itemTemplates.head)->menu = itemMenu;  // type 7, the newest template
    // Reads the function numbers in list order, so the checks below cover the place of the lent
    // entry as well as its presence.
    auto functions = [&] {
        std::vector<int> v;
        for (aciElement* e = mainMenu->items.head; e; e = e->next)
            v.push_back(static_cast<fncMenuItem*>(e)->function);
        return v;
    };
    // (0, 0) is a plain cell: an item of slot type 2 may lie outside its slot, while a type 5 item
    // is refused inside it.
    ASSERT_EQ(aciPutItem(7, 0, 0), 1);
    // The lent entry comes before the menu's own.
    EXPECT_EQ(functions(), (std::vector<int>{40, 1}));
    ASSERT_EQ(aciRemoveItemAt(7, 0, 0), 1);
    EXPECT_EQ(functions(), std::vector<int>{1});
    // Taken off the template before the menu is deleted, so the template holds no pointer to freed
    // memory when TearDown deletes the dispatcher.
    static_cast<invItem*>(d().itemTemplates.head)->menu = nullptr;
    delete itemMenu;
}

}  // namespace
