// Function menus chosen with the mouse: entries and arrows under the point, submenus kept open by hovering and
// closed by a click beside them, the exclusion between the driving menus, the entries items lend to the main
// menus, the captioned layout, and the bitmap menus' clicks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fixtures/aci_panel_builder.h"
#include "fixtures/memory_frame.h"
#include "interface/aci_bitmap_menu.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_events.h"
#include "interface/aci_scheme.h"
#include "interface/fnc_menu.h"
#include "interface/interface_state.h"
#include "interface_test_helpers.h"
#include "units/compas.h"

namespace {

using fixtures::MenuEntrySpec;
using fixtures::MenuSpec;

// Every glyph a solid 6 x 8 block.
fixtures::AciFontArt blockFont() {
    fixtures::AciFontArt art;
    art.width = 6;
    art.height = 8;
    // All 256 byte values get a glyph, so any text can be measured. With the equal widths a text's
    // width depends only on its number of characters.
    art.glyphs.assign(256, std::vector<std::string>(8, "######"));
    return art;
}

class MenuSelect : public ::testing::Test {
protected:
    void SetUp() override {
        // Plain and colour texts share one font, so a menu is laid out alike whichever table it
        // reads.
        aciFntTableS[0] = &font;
        aciFntTableC[0] = &font;
        aciColorSchemes.assign(1, std::vector<uint8_t>(56, 1));
        aciCurrentDispatcher = new actIntDispatcher;
        d().mode = ACI_INFO_MODE;
    }
    void TearDown() override {
        delete aciCurrentDispatcher;
    }
    actIntDispatcher& d() { return *aciCurrentDispatcher; }
    // A driving menu of the type with entries of the functions (texts "F<code>") in a 100 x 60 box at (200, 100).
    fncMenu* menu(int type, std::vector<int> functions, int current, int flags = 0, int visible = 10) {
        // Each test adds its menus through this helper or repeats its steps: build, layout, choose
        // the current item, link. Linking puts the menu in the list that the dispatcher's rebuild
        // and quant work on.
        MenuSpec s;
        s.type = type;
        s.x = 200;
        s.y = 100;
        s.sizeX = 100;
        s.sizeY = 60;
        s.visibleItems = visible;
        s.curFunction = current;
        s.flags = flags;
        for (int f : functions)
            s.entries.push_back(MenuEntrySpec{.text = "F" + std::to_string(f), .function = f});
        fncMenu* m = fixtures::buildMenu(s);
        // Set again on the finished menu, so the caller's flags hold whatever buildMenu did with
        // them.
        m->flags |= flags;
        m->layout();
        // Finds the item for curFunction, so the entries must already be in the menu.
        m->init_curItem();
        d().fncMenus.link(m);
        return m;
    }
    // Declared before the two slots because members are initialised in order and both slots take
    // the font.
    aciFont font = interface_test::fontOf(blockFont(), 0);
    interface_test::FontSlot slot{false, 0, font};
    interface_test::FontSlot colourSlot{true, 0, font};
};

// The functions of a list in display order (from the oldest).
std::vector<int> shownCodes(const aciElementList& list) {
    std::vector<int> out;
    // Walks from the tail and stops at the head by comparison, not by waiting for a null link. An
    // empty list has a null tail and gives an empty vector.
    for (aciElement* e = list.tail; e; e = e == list.head ? nullptr : aciNextLinked(e))
        out.push_back(static_cast<fncMenuItem*>(e)->function);
    return out;
}

TEST_F(MenuSelect, CurrentFunctionsHideEachOthersEntriesUntilTheyChange) {
    // The entries are given out of order on purpose: the rebuild also sorts them by code.
    fncMenu* a = menu(1, {0, 3, 9, 5}, 3);
    fncMenu* b = menu(2, {0, 9, 5, 3}, 9);
    d().rebuild_menus();
    EXPECT_EQ(shownCodes(a->items), (std::vector<int>{0, 3, 5}));
    // The hidden entry moves to the inactive list instead of being deleted, which lets a later
    // rebuild bring it back. Function 0 is never hidden here, though both menus have it.
    EXPECT_EQ(shownCodes(a->inactive), (std::vector<int>{9}));
    EXPECT_EQ(shownCodes(b->items), (std::vector<int>{0, 5, 9}));
    EXPECT_EQ(a->curItem->function, 3);
    EXPECT_EQ(b->curItem->function, 9);
    // A chooses 5: B gets 3 back and loses 5.
    a->curFunction = 5;
    // Setting curFunction alone changes neither list. The rebuild exchanges the entries and moves
    // curItem to the new function.
    d().rebuild_menus();
    EXPECT_EQ(shownCodes(a->items), (std::vector<int>{0, 3, 5}));
    EXPECT_EQ(shownCodes(b->items), (std::vector<int>{0, 3, 9}));
    EXPECT_EQ(a->curItem->function, 5);
}

// The rebuilt menu shows from its first entry when all its entries fit (as many visible items as entries or more),
// else from the current entry.
TEST_F(MenuSelect, TheRebuiltMenuShowsFromItsFirstEntryWhenAllEntriesFit) {
    // The menu holds four entries with 9 current. Three visible rows are too few, so it starts at
    // 9, while four or five rows let it start at 0.
    const struct {
        int visible;
        int first;
    } cases[] = {{3, 9}, {4, 0}, {5, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.visible);
        fncMenu* m = menu(1, {0, 3, 9, 5}, 9, 0, c.visible);
        d().rebuild_menus();
        ASSERT_EQ(m->items.count, 4);
        ASSERT_NE(m->firstItem, nullptr);
        EXPECT_EQ(m->firstItem->function, c.first);
        EXPECT_EQ(m->curItem->function, 9);
        // Unlinked before it is deleted, so the dispatcher's list holds no dangling pointer when
        // the next case rebuilds.
        d().fncMenus.unlink(m);
        delete m;
    }
}

TEST_F(MenuSelect, AnEntryUnderTheMouseIsChosenAndTheMenuCloses) {
    fncMenu* m = menu(1, {0, 3, 9}, 0);
    m->flags |= FM_OPEN;
    m->place_entries();
    // Entry positions are relative to the menu, so the tests add its top, 100, to get a screen
    // row. They are valid only after place_entries.
    const fncMenuItem* f9 = m->find_code(9);
    // Hovering chooses without closing; a click closes it.
    EXPECT_EQ(m->select_at(250, 100 + f9->y + 1, 1), 1);
    // The last argument of select_at tells hovering (1) from a click (0). Both change curFunction,
    // but only the click clears FM_OPEN.
    EXPECT_EQ(m->curFunction, 9);
    EXPECT_EQ(m->flags & FM_OPEN, FM_OPEN);
    const fncMenuItem* f3 = m->find_code(3);
    // The last pixel row of the entry still counts as inside it.
    EXPECT_EQ(m->select_at(250, 100 + f3->y + f3->height - 1, 0), 1);
    EXPECT_EQ(m->curFunction, 3);
    EXPECT_EQ(m->flags & (FM_OPEN | FM_REDRAW), FM_REDRAW);
    // Beside every entry: nothing chosen.
    m->flags |= FM_OPEN;
    // Row 59 is the last of the 60 in the box and holds no entry. A miss returns 0 and keeps the
    // function chosen before.
    EXPECT_EQ(m->select_at(250, 100 + 59, 0), 0);
    EXPECT_EQ(m->curFunction, 3);
}

TEST_F(MenuSelect, WithFewerEntriesThanVisibleItemsTheArrowRowsAreNotArrows) {
    struct Case {
        int entries, visible;
        // With 3 entries and 10 visible the click hits nothing and function 1 stays. With 4
        // entries and 3 visible the up arrow steps back from 1 and wraps to 4. An arrow also
        // returns 0, so only the function tells the two apart.
        int expectedResult, expectedFunction;
    } cases[] = {{3, 10, 0, 1}, {4, 3, 0, 4}};
    for (const Case& c : cases) {
        std::vector<int> codes;
        for (int i = 1; i <= c.entries; ++i)
            codes.push_back(i);
        fncMenu* m = menu(1, codes, 1, 0, c.visible);
        m->flags |= FM_OPEN;
        m->place_entries();
        const int arrowRow = 100 + m->upArrow->y + 1;
        EXPECT_EQ(m->select_at(250, arrowRow, 0), c.expectedResult) << c.entries;
        EXPECT_EQ(m->curFunction, c.expectedFunction) << c.entries;
        d().fncMenus.unlink(m);
        delete m;
    }
    // No arrows: an entry lying in the rows where the up arrow would be is chosen.
    fncMenu* m = menu(1, {1, 2}, 1, 0, 10);
    m->flags |= FM_OPEN;
    m->place_entries();
    // Puts the arrow's rows on top of entry 2. Were arrows tested regardless of the entry count,
    // the click would go to the arrow.
    m->upArrow->y = m->find_code(2)->y;
    EXPECT_EQ(m->select_at(250, 100 + m->find_code(2)->y + 1, 0), 1);
    EXPECT_EQ(m->curFunction, 2);
}

TEST_F(MenuSelect, HoveringKeepsASubmenuOpenAndAClickBesideItClosesIt) {
    MenuSpec s;
    s.type = 1;
    s.sizeX = 100;
    s.sizeY = 60;
    s.x = 200;
    s.y = 100;
    s.curFunction = 4;
    // The submenuID 7 matches the type of the menu linked below, which is how the opener's entry
    // finds its submenu. The menu() helper sets no submenuID, so this opener is built by hand.
    s.entries = {{.text = "None", .function = 0}, {.text = "Open", .function = 4, .submenuID = 7}};
    fncMenu* opener = fixtures::buildMenu(s);
    opener->find_code(4)->flags |= FM_ITEM_SUBMENU;
    opener->layout();
    opener->init_curItem();
    d().fncMenus.link(opener);
    fncMenu* sub = menu(7, {21, 22}, 21, FM_SUBMENU);
    sub->activeTime = 30;
    ASSERT_EQ(aciOpenSubmenu(opener, opener->curItem, d().fncMenus, nullptr), sub);
    sub->place_entries();
    // Nearly run out, so that the reload to activeTime, 30, by the hover is visible.
    sub->curTimer = 2;
    EXPECT_EQ(sub->select_at(250, 100 + sub->find_code(22)->y + 1, 1), 1);
    EXPECT_EQ(sub->flags & FM_OPEN, FM_OPEN);
    EXPECT_EQ(sub->curTimer, 30);
    EXPECT_EQ(sub->curFunction, 22);
    // Row 58 lies below both entries. The missed click closes the submenu and also sends its
    // opener back to function 0, so the opener does not stay on an entry whose submenu is gone.
    EXPECT_EQ(sub->select_at(250, 100 + 58, 0), 0);
    EXPECT_EQ(sub->flags & FM_OPEN, 0);
    EXPECT_EQ(opener->curFunction, 0);
    ASSERT_NE(opener->curItem, nullptr);
    EXPECT_EQ(opener->curItem->function, 0);
    // Of these four flags, the two open ones are cleared and the other two remain set.
    EXPECT_EQ(opener->flags & (FM_OPEN | FM_SUBMENU_OPEN | FM_OPENED_AS_SUBMENU | FM_REDRAW),
              FM_OPENED_AS_SUBMENU | FM_REDRAW);
}

TEST_F(MenuSelect, AMenuClosedByItsCountdownRebuildsTheExclusionBetweenTheMenus) {
    fixtures::MemoryFrame frame{800, 600, 0};  // the quant draws the menus
    fncMenu* a = menu(1, {0, 3, 5}, 3);
    fncMenu* b = menu(2, {0, 3, 5}, 5);
    d().rebuild_menus();
    EXPECT_EQ(b->find_code(3), nullptr);  // a shows 3
    EXPECT_EQ(a->find_code(5), nullptr);  // b shows 5
    // a, open with a countdown of one quant, is moved to function 0 by its keys; its timed close rebuilds.
    a->flags |= FM_OPEN;
    a->activeTime = 4;
    // One quant is left, so the single call below reaches the timed close. The timer is then
    // loaded again with activeTime, 4.
    a->curTimer = 1;
    a->curItem = a->find_code(0);
    // Changed directly without a rebuild, so b still lacks 3 until the close brings it back.
    a->curFunction = 0;
    d().flags |= ACI_DRAWN;
    d().quant();
    EXPECT_EQ(a->flags & FM_OPEN, 0);
    EXPECT_EQ(a->curTimer, 4);
    ASSERT_NE(b->find_code(3), nullptr);  // 3 is free again
    // The rebuild keeps b on 5: its current item is still the entry found under that code.
    EXPECT_EQ(b->find_code(5), b->curItem);
}

TEST_F(MenuSelect, ASubmenuClosedByItsCountdownResetsItsOpener) {
    fixtures::MemoryFrame frame{800, 600, 0};  // the quant draws the menus
    MenuSpec s;
    s.type = 1;
    s.sizeX = 100;
    s.sizeY = 60;
    s.x = 200;
    s.y = 100;
    s.curFunction = 4;
    s.entries = {{.text = "None", .function = 0}, {.text = "Open", .function = 4, .submenuID = 7}};
    fncMenu* opener = fixtures::buildMenu(s);
    opener->find_code(4)->flags |= FM_ITEM_SUBMENU;
    opener->layout();
    opener->init_curItem();
    opener->flags |= FM_OPEN;
    d().fncMenus.link(opener);
    fncMenu* sub = menu(7, {21, 22}, 21, FM_SUBMENU);
    sub->activeTime = 2;
    ASSERT_EQ(aciOpenSubmenu(opener, opener->curItem, d().fncMenus, nullptr), sub);
    // Long enough that the opener's own countdown cannot end within the two quants. What closes it
    // must be the submenu's end.
    opener->curTimer = 100;
    d().flags |= ACI_DRAWN;
    d().quant();
    EXPECT_EQ(sub->flags & FM_OPEN, FM_OPEN);
    d().quant();
    EXPECT_EQ(sub->flags & (FM_OPEN | FM_REDRAW), 0);
    EXPECT_EQ(opener->curFunction, 0);
    ASSERT_NE(opener->curItem, nullptr);
    EXPECT_EQ(opener->curItem->function, 0);
    EXPECT_EQ(opener->flags & (FM_OPEN | FM_SUBMENU_OPEN | FM_OPENED_AS_SUBMENU), FM_OPENED_AS_SUBMENU);
}

TEST_F(MenuSelect, ASubmenuOpenedFromACompassEntryStartsOnTheTargetsName) {
    struct Case {
        const char* target;  // null: no compass target
        const char* expected;
    } cases[] = {{"Podish", "Podish"}, {nullptr, "OFF"}};
    for (const Case& c : cases) {
        MenuSpec s;
        s.type = 1;
        s.sizeX = 100;
        s.sizeY = 60;
        s.curFunction = 3;
        s.entries = {{.text = "None", .function = 0}, {.text = "Compass", .function = 3, .submenuID = 9}};
        fncMenu* opener = fixtures::buildMenu(s);
        opener->find_code(3)->flags |= FM_ITEM_SUBMENU;
        opener->layout();
        opener->init_curItem();
        d().fncMenus.link(opener);
        MenuSpec t;
        t.type = 9;
        t.sizeX = 100;
        t.sizeY = 60;
        t.flags = FM_SUBMENU;
        // Starts on "Lampasso", which neither case expects, so the result must come from
        // init_submenu and not from the initial choice.
        t.curFunction = 31;
        t.entries = {{.text = "Lampasso", .function = 31}, {.text = "OFF", .function = 32}, {.text = "Podish", .function = 33}};
        fncMenu* targets = fixtures::buildMenu(t);
        targets->flags |= FM_SUBMENU;
        targets->layout();
        targets->init_curItem();
        d().fncMenus.link(targets);
        CompasTarget target;
        std::string name = c.target ? c.target : "";
        target.displayName = c.target ? name.data() : nullptr;
        compas.current = c.target ? &target : nullptr;
        d().init_submenu(opener);
        // The global must not keep pointing at a target local to this pass. The name is detached
        // as well, since its characters belong to the string above.
        compas.current = nullptr;
        target.displayName = nullptr;
        ASSERT_NE(targets->curItem, nullptr);
        EXPECT_STREQ(targets->curItem->str(), c.expected);
        d().fncMenus.unlink(targets);
        d().fncMenus.unlink(opener);
        delete targets;
        delete opener;
    }
}

TEST_F(MenuSelect, ALentEntryAppearsOnceInEveryMainMenuAndLeavesWithTheFirstLender) {
    fncMenu* a = menu(1, {0, 3}, 0, FM_MAIN_MENU);
    fncMenu* b = menu(2, {0, 5}, 0, FM_MAIN_MENU | FM_RANGE_FONT);
    fncMenu* other = menu(3, {0}, 0);
    // The item's menu stays owned by the test through the unique_ptr. The main menus receive
    // copies of its upMenuItem, marked FM_ITEM_COPY.
    auto itemMenu = [](const char* text) {
        auto* m = new fncMenu;
        m->flags = FM_ITEM_MENU | FM_SUBMENU;
        m->upMenuItem = new fncMenuItem;
        m->upMenuItem->set_text(text);
        // Both items use code 40, so the second loan finds the code taken and adds nothing. The
        // text stays "Use", that of the first.
        m->upMenuItem->function = 40;
        return std::unique_ptr<fncMenu>(m);
    };
    auto first = itemMenu("Use"), second = itemMenu("Use too");
    d().lend_entries(first.get());
    d().lend_entries(second.get());
    for (fncMenu* m : {a, b}) {
        int found = 0;
        for (aciElement* e = m->items.head; e; e = e->next)
            found += static_cast<fncMenuItem*>(e)->function == 40;
        EXPECT_EQ(found, 1) << m->type;
        EXPECT_STREQ(m->find_code(40)->str(), "Use");
        EXPECT_EQ(m->find_code(40)->flags & FM_ITEM_COPY, FM_ITEM_COPY);
    }
    EXPECT_EQ(b->find_code(40)->flags & FM_ITEM_RANGE_FONT, FM_ITEM_RANGE_FONT);
    EXPECT_EQ(other->find_code(40), nullptr);
    // Removal goes by the function code: the entry disappears from both main menus even though the
    // second item lent the same code.
    d().withdraw_entries(first.get());
    EXPECT_EQ(a->find_code(40), nullptr);
    EXPECT_EQ(b->find_code(40), nullptr);
    EXPECT_EQ(a->items.count, 2);
    // The up entry itself stays with its item.
    EXPECT_STREQ(first->upMenuItem->str(), "Use");
    d().lend_entries(second.get());
    // Removes lent entries without naming a lender and leaves each menu its own two.
    d().drop_lent_entries();
    EXPECT_EQ(a->find_code(40), nullptr);
    EXPECT_EQ(b->items.count, 2);
}

TEST_F(MenuSelect, ABitmapItemOfFourFramesCyclesAndAMissClosesTheMenu) {
    fncMenu* opener = menu(4, {0, 6}, 6);
    opener->flags |= FM_OPEN | FM_SUBMENU_OPEN;
    aciBitmapMenu bm;
    bm.opener = opener;
    bm.activeTime = 12;
    auto* it = new aciBitmapMenuItem;
    it->id = 2;
    // From 10 with a size of 16 the item covers pixels 10 to 25 on both axes. The clicks at 25 hit
    // its last pixel and 26 is already outside.
    it->x = 10;
    it->y = 10;
    it->sizeX = it->sizeY = 16;
    it->numFrames = 4;
    bm.add(it);
    // Static because the callback below captures nothing. It outlives the test and is therefore
    // cleared first.
    static std::vector<int> states;
    states.clear();
    aciGame.cameraOptionChanged = [](int id, int state) { states.push_back(id * 10 + state); };
    for (int i = 0; i < 5; ++i)
        bm.click(25, 25);
    // Each number is id * 10 + state. Item 2 goes through states 1, 2, 3, then back to 0 after its
    // fourth frame, and on to 1.
    EXPECT_EQ(states, (std::vector<int>{21, 22, 23, 20, 21}));
    EXPECT_EQ(bm.curTimer, 12);
    bm.click(26, 10);  // right of the item (half-open)
    // The miss reports no state. It closes the menu through its opener, which returns to function
    // 0.
    EXPECT_EQ(states.size(), 5u);
    EXPECT_EQ(opener->flags & (FM_OPEN | FM_SUBMENU_OPEN), 0);
    EXPECT_EQ(opener->curFunction, 0);
}

TEST_F(MenuSelect, SortRaisesTheCodesInDisplayOrderAndCaptionsSitAroundTheEntry) {
    fncMenu* m = menu(1, {7, 2, 9, 2, 0}, 9);
    m->sort();
    // Equal codes are both kept, so sorting does not merge the two entries of function 2.
    EXPECT_EQ(shownCodes(m->items), (std::vector<int>{0, 2, 2, 7, 9}));
    m->init_curItem();
    // Every glyph advances 6 plus the spacing 2: entry "F9" is 16 wide at x (100 - 16) / 2 = 42; caption "AB" 16;
    // the second caption "C" 8, plus 10. Caption x (100 - 10 - (16 + 16) - 18) / 2 = 20; the entry moves by
    // 16 + 20 + 10 - 42 = 4; caption y (60 - 8) / 2 = 26.
    m->caption2 = "C";
    // Called after caption2 is set, because the layout centres both captions and the current entry
    // as one group.
    m->set_caption("AB");
    EXPECT_EQ(m->captionWidth, 16);
    EXPECT_EQ(m->captionHeight, 8);
    EXPECT_EQ(m->captionX, 20);
    EXPECT_EQ(m->offsetX, 4);
    EXPECT_EQ(m->captionY, 26);
    EXPECT_EQ(m->find_text("F7")->function, 7);
    EXPECT_EQ(m->find_text("F8"), nullptr);
    // Clearing the entries also empties both captions, so a refilled menu does not inherit them.
    m->clear_entries();
    EXPECT_EQ(m->items.count, 0);
    EXPECT_TRUE(m->caption1.empty());
    EXPECT_TRUE(m->caption2.empty());
}

}  // namespace
