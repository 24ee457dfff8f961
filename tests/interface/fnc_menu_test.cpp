// Function menus: key lists, entry texts and sizes, the layout in script order with arrows, selection with wrap
// and scrolling, drawing open and closed, submenus, the town key hook and what a destroyed menu keeps.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/game_random.h"
#include "fixtures/aci_panel_builder.h"
#include "fixtures/child.h"
#include "fixtures/picture_writer.h"
#include "fixtures/tempdir.h"
#include "interface/aci_button.h"
#include "interface/aci_scheme.h"
#include "interface/fnc_menu.h"
#include "interface/interface_state.h"
#include "interface_test_helpers.h"

namespace {

using fixtures::MenuEntrySpec;
using fixtures::MenuSpec;

// Exercises function menus by building them from small specs, laying them out, choosing a current
// entry and then checking entry positions, list order, flags or single pixels. The usual order is
// build, layout(), init_curItem(), then selection or redraw(), and drawing tests first redirect
// the screen into a guarded frame. The fixture supplies a solid block font and a colour scheme
// with a different value in each byte, so a pixel tells which scheme byte painted it. Cases that
// end the process run in a child, whose exit code and log are compared with the text composed
// here.
std::string record(const char* message) { return std::string("Abbort: ") + message + " code:1 val:-1\nSubj:"; }

// Every glyph a solid 6 x 8 block in ink 1 (no blank columns).
fixtures::AciFontArt blockFont() {
    fixtures::AciFontArt art;
    art.width = 6;
    art.height = 8;
    art.glyphs.assign(256, std::vector<std::string>(8, "######"));
    return art;
}

class Menus : public ::testing::Test {
protected:
    // Scheme byte i holds 100 + i, so an expected pixel names its source: 100 is byte 0
    // (background), 101 byte 1 (ordinary entries and arrows), 102 byte 2 (the current entry).
    void SetUp() override {
        aciFntTableS[0] = &font;  // the reset forgets the font the member slot put there
        aciColorSchemes.assign(1, std::vector<uint8_t>(56));
        for (int i = 0; i < 56; ++i)
            aciColorSchemes[0][static_cast<size_t>(i)] = static_cast<uint8_t>(100 + i);
    }

    // Must be declared before the slot, which refers to it. Members are destroyed in reverse
    // order, so the table entry is cleared before the font goes.
    aciFont font = interface_test::fontOf(blockFont(), 0);
    interface_test::FontSlot slot{false, 0, font};
};

// Entries "E1" .. "En" with functions 1 .. n in a 100 x 60 box.
std::unique_ptr<fncMenu> menuOf(int entries, int visible, int current = 1) {
    // The current function must be one of 1 .. entries, because init_curItem() below ends the
    // process when no entry carries it. Tests that need positions of the visible entries still
    // call place_entries() or redraw() themselves.
    MenuSpec s;
    s.sizeX = 100;
    s.sizeY = 60;
    s.visibleItems = visible;
    s.curFunction = current;
    for (int i = 1; i <= entries; ++i)
        s.entries.push_back(MenuEntrySpec{.text = "E" + std::to_string(i), .function = i});
    std::unique_ptr<fncMenu> m(fixtures::buildMenu(s));
    m->layout();
    m->init_curItem();
    return m;
}

// Compares whole texts and returns the first match, or null when there is none. Callers use the
// result unchecked, so they must ask for a text the menu really holds. The casts rely on the list
// holding nothing but menu entries.
fncMenuItem* entry(const fncMenu& m, const char* text) {
    for (aciElement* e = m.items.head; e; e = e->next)
        if (std::string(static_cast<fncMenuItem*>(e)->str()) == text)
            return static_cast<fncMenuItem*>(e);
    return nullptr;
}

// The texts of the visible entries from the top, in display order.
std::vector<std::string> shown(const fncMenu& m) {
    std::vector<std::string> out;
    // next_shown() goes round the entries as a ring, so the walk ends when it is back at the
    // start. The test at the bottom of the loop lets a single entry be visited once; firstItem
    // must not be null.
    const fncMenuItem* e = m.firstItem;
    do {
        if (e->flags & FM_ITEM_VISIBLE)
            out.push_back(e->str());
        e = m.next_shown(e);
    } while (e != m.firstItem);
    return out;
}

// Whether row y of the frame holds any pixel of colour v.
bool rowHas(const fixtures::GuardedFrame& f, int y, int v) {
    for (int x = 0; x < f.width; ++x)
        if (f.at(x, y) == v)
            return true;
    return false;
}

// -1 is stored and found like any other key, not treated as an empty place. Clearing must drop
// both the matches and the count.
TEST(KeyLists, AddContainsClear) {
    aciKeyList k;
    k.add(13);
    k.add(-1);
    EXPECT_EQ(k.contains(13), 1);
    EXPECT_EQ(k.contains(-1), 1);
    EXPECT_EQ(k.contains(14), 0);
    EXPECT_EQ(k.list.head, k.list.tail->prev);  // linked at the head
    k.clear();
    EXPECT_EQ(k.contains(13), 0);
    EXPECT_EQ(k.list.count, 0);
}

TEST_F(Menus, EntryTextReusesItsBufferWhileItFits) {
    fncMenuItem e;
    e.set_text("Longer text");
    const char* buffer = e.text->text;
    // Eleven characters and the terminator make 12. "Short" needs 6 and stays in the same buffer,
    // while the 18 characters of the last text need 19 and force a larger one.
    EXPECT_EQ(e.text->capacity, 12);
    e.set_text("Short");
    EXPECT_EQ(e.text->text, buffer);
    EXPECT_STREQ(e.str(), "Short");
    e.set_text("A much longer text");
    EXPECT_EQ(e.text->capacity, 19);
    EXPECT_STREQ(e.str(), "A much longer text");
}

// Width is the number of characters times glyph width plus spacing, and x is half of what the box
// leaves over. The spacing belongs to the entry, so two entries of one menu can differ in it.
TEST_F(Menus, EntriesAreMeasuredAndCentred) {
    MenuSpec s;
    s.sizeX = 100;
    s.sizeY = 40;
    // The second entry sets its spacing to 0, so its width is 2 x 6 = 12 instead of the 16 it
    // would have with the usual gap of 2.
    s.entries = {MenuEntrySpec{.text = "ABCDEFGH", .function = 1}, MenuEntrySpec{.text = "AB", .function = 2, .space = 0}};
    std::unique_ptr<fncMenu> m(fixtures::buildMenu(s));
    m->layout();
    const fncMenuItem* eight = entry(*m, "ABCDEFGH");
    const fncMenuItem* two = entry(*m, "AB");
    EXPECT_EQ(eight->width, 64);  // 8 x (6 + 2)
    EXPECT_EQ(eight->height, 8);
    // (100 - 64) / 2 = 18 here, and (100 - 12) / 2 = 44 for the short entry.
    EXPECT_EQ(eight->x, 18);
    EXPECT_EQ(two->width, 12);
    EXPECT_EQ(two->x, 44);
    EXPECT_EQ(m->upArrow->y, 3);
    EXPECT_EQ(m->downArrow->y, 29);  // 40 - 8 - 3
    // An embedded menu is as wide as its widest entry.
    m->flags |= FM_EMBEDDED;
    // The new flag takes effect only through another layout. The box shrinks to 64, so the widest
    // entry starts at 0 and the short one at (64 - 12) / 2 = 26.
    m->layout();
    EXPECT_EQ(m->sizeX, 64);
    EXPECT_EQ(eight->x, 0);
    EXPECT_EQ(two->x, 26);
}

TEST_F(Menus, EntriesShownInScriptOrderFromTheTop) {
    auto m = menuOf(3, 10);
    // Gives the visible entries their y, which the checks below need; layout() alone has so far
    // been relied on only for widths, x and the arrows.
    m->place_entries();
    EXPECT_EQ(shown(*m), (std::vector<std::string>{"E1", "E2", "E3"}));
    EXPECT_EQ(entry(*m, "E1")->y, 15);  // block of 30 centred in 60
    // Each entry takes 10 rows, 8 of glyph and 2 of gap, so three make the block of 30 that starts
    // at (60 - 30) / 2 = 15.
    EXPECT_EQ(entry(*m, "E2")->y, 25);
    EXPECT_EQ(entry(*m, "E3")->y, 35);
    EXPECT_EQ(m->offsetY, 15);
}

TEST_F(Menus, FourEntriesWithTenVisibleHaveNoArrows) {
    auto m = menuOf(4, 10);
    m->flags |= FM_OPEN;
    // The frame must outlive the screen redirection that points into it, hence the order of these
    // two declarations.
    fixtures::GuardedFrame frame(100, 60, 0);
    interface_test::GuardedScreen screen(frame);
    // Both texts are 2 x (6 + 2) = 16 wide and start at (100 - 16) / 2 = 42, the column probed
    // below. Row 47 is the last row of the fourth entry.
    m->redraw();
    // Entries at 10, 20, 30 and 40, 8 rows each; E1 current.
    EXPECT_EQ(frame.at(42, 10), 102);
    EXPECT_EQ(frame.at(42, 20), 101);
    EXPECT_EQ(frame.at(42, 47), 101);
    // Rows 1 and 53 are where arrows would begin by the spacing used when a menu scrolls: 10 - 8 -
    // 1 and 40 + 8 + 5. Row 18 is the gap between the first two entries; the others lie outside
    // the block.
    for (int y : {0, 1, 5, 9, 18, 48, 53, 59})
        EXPECT_FALSE(rowHas(frame, y, 101) || rowHas(frame, y, 102)) << y;
    EXPECT_EQ(frame.at(0, 0), 100);  // back_col -1: scheme byte 0
}

TEST_F(Menus, FourEntriesWithThreeVisibleShowThreeAndBothArrows) {
    auto m = menuOf(4, 3);
    m->flags |= FM_OPEN;
    fixtures::GuardedFrame frame(100, 60, 0);
    interface_test::GuardedScreen screen(frame);
    // Drawing also places the entries, so the list order and arrow positions can be read
    // afterwards without a separate place_entries().
    m->redraw();
    EXPECT_EQ(shown(*m), (std::vector<std::string>{"E1", "E2", "E3"}));
    // Entries at 15, 25, 35; the up arrow at 15 - 8 - 1, the down arrow at 35 + 8 + 5.
    EXPECT_EQ(m->upArrow->y, 6);
    EXPECT_EQ(m->downArrow->y, 48);
    // Column 47 crosses an arrow as well as the last column of the "E" glyph (42 .. 47), so one
    // column checks both. The up arrow fills rows 6 .. 13 and the down arrow rows 48 .. 55.
    EXPECT_EQ(frame.at(47, 6), 101);
    EXPECT_EQ(frame.at(47, 13), 101);
    EXPECT_EQ(frame.at(47, 15), 102);
    EXPECT_EQ(frame.at(47, 48), 101);
    EXPECT_EQ(frame.at(47, 55), 101);
    EXPECT_FALSE(rowHas(frame, 14, 101));
    EXPECT_FALSE(rowHas(frame, 56, 101));
}

TEST_F(Menus, SelectingDownFromTheLastWrapsAndScrolls) {
    auto m = menuOf(4, 3);
    // Starts at a value other than 0, so the zero checked later can only come from the selection
    // writing through the pointer.
    int trigger = 9;
    m->trigFlushCounter = &trigger;
    // Going to E2 and E3 stays inside the three visible entries, so the current entry changes but
    // the view does not.
    m->select_down();
    m->select_down();
    EXPECT_EQ(shown(*m), (std::vector<std::string>{"E1", "E2", "E3"}));
    m->select_down();  // E4: the view moves down one
    EXPECT_STREQ(m->curItem->str(), "E4");
    EXPECT_EQ(shown(*m), (std::vector<std::string>{"E2", "E3", "E4"}));
    // The view treats the entries as a ring: it moves on by one and shows E1 beneath E4 instead of
    // jumping back to the top of the script order.
    m->select_down();  // wraps to E1, shown below E4
    EXPECT_STREQ(m->curItem->str(), "E1");
    EXPECT_EQ(m->curFunction, 1);
    EXPECT_EQ(shown(*m), (std::vector<std::string>{"E3", "E4", "E1"}));
    EXPECT_GT(entry(*m, "E1")->y, entry(*m, "E4")->y);
    EXPECT_EQ(trigger, 0);
    // From E1 the steps go to E4 and E3, both already in view. Only the third step leaves the view
    // at its upper edge and scrolls it.
    m->select_up();
    m->select_up();
    m->select_up();  // E2: the view moves up one
    EXPECT_STREQ(m->curItem->str(), "E2");
    EXPECT_EQ(m->curFunction, 2);
    EXPECT_EQ(shown(*m), (std::vector<std::string>{"E2", "E3", "E4"}));
}

TEST_F(Menus, CurrentEntryFromTheCurrentFunction) {
    auto few = menuOf(3, 10, 2);
    EXPECT_STREQ(few->curItem->str(), "E2");
    EXPECT_STREQ(few->firstItem->str(), "E1");  // all fit: the oldest on top
    // With five entries and room for three, the view starts at the current entry rather than at
    // the oldest one.
    auto many = menuOf(5, 3, 4);
    EXPECT_STREQ(many->curItem->str(), "E4");
    EXPECT_STREQ(many->firstItem->str(), "E4");
}

// A back colour of -1 takes scheme byte 0, while any other value tried here is painted as it
// stands. The menus have no entries, which shows that an open one can be drawn empty.
TEST_F(Menus, BackgroundColourAndEmbeddedMenus) {
    struct Case {
        int backColour, flags, expected;
    } cases[] = {{-1, 0, 100}, {7, 0, 7}, {7, FM_EMBEDDED, 0}};  // embedded: the cleared buffer, unfilled
    for (const Case& k : cases) {
        MenuSpec s;
        s.sizeX = 30;
        s.sizeY = 20;
        s.backColour = k.backColour;
        s.flags = k.flags | FM_OPEN;
        std::unique_ptr<fncMenu> m(fixtures::buildMenu(s));
        // Filled with 0xEE so that a painted 0 can be told from a pixel that was not written,
        // which the embedded case depends on.
        fixtures::GuardedFrame frame(30, 20, 0xEE);
        interface_test::GuardedScreen screen(frame);
        m->redraw();
        EXPECT_EQ(frame.at(15, 10), k.expected) << k.backColour;
    }
}

TEST_F(Menus, ClosedMenusShowTheViewOfTheirFunction) {
    // Static, so that the lambda can reach it without a capture. It therefore outlives the test
    // body and is emptied before use.
    static std::vector<int> views;
    views.clear();
    fncMenuView = [](int function, int, int, int, int) { views.push_back(function); };
    struct Case {
        int function;
        // The centre pixel after drawing: 0 where the menu cleared its box itself, 0xEE where it
        // left the frame alone because the view hook, which draws nothing here, was called or
        // nothing was done.
        int expected;
    } cases[] = {{0, 0}, {1, 0xEE}, {2, 0xEE}, {3, 0xEE}, {4, 0xEE}, {5, 0}, {6, 0xEE}};
    for (const Case& k : cases) {
        MenuSpec s;
        s.sizeX = 30;
        s.sizeY = 20;
        s.curFunction = k.function;
        s.flags = FM_DEACTIVATE | FM_OPEN;
        std::unique_ptr<fncMenu> m(fixtures::buildMenu(s));
        // Clearing the open flag after building leaves a closed menu with its deactivation still
        // pending, a state that redraw() has to finish as well.
        m->flags &= ~FM_OPEN;
        fixtures::GuardedFrame frame(30, 20, 0xEE);
        interface_test::GuardedScreen screen(frame);
        m->redraw();
        EXPECT_EQ(frame.at(15, 10), k.expected) << k.function;
        EXPECT_EQ(m->flags & (FM_OPEN | FM_DEACTIVATE | FM_REDRAW), 0);
    }
    // Functions 0 and 5 clear the box without the hook, and 3 neither clears it nor calls the
    // hook, so just four of the seven cases appear.
    EXPECT_EQ(views, (std::vector<int>{1, 2, 4, 6}));
}

TEST_F(Menus, AClosingMenuIsDrawnOpenOnceMore) {
    auto m = menuOf(2, 10);
    // With both flags set the background is still painted, as for an open menu, and only then are
    // the flags dropped. Compare the closed menus above, which lack the open flag.
    m->flags |= FM_OPEN | FM_DEACTIVATE;
    fixtures::GuardedFrame frame(100, 60, 0);
    interface_test::GuardedScreen screen(frame);
    m->redraw();
    EXPECT_EQ(frame.at(0, 0), 100);
    EXPECT_EQ(m->flags & (FM_OPEN | FM_DEACTIVATE), 0);
}

TEST_F(Menus, DestroyingAMenuKeepsItsNoDeleteEntries) {
    MenuSpec s;
    // The no-delete flag means that the menu unlinks this entry on destruction and leaves it to
    // whoever holds it, here the test.
    s.entries = {MenuEntrySpec{.text = "kept", .function = 1, .noDelete = true},
                 MenuEntrySpec{.text = "freed", .function = 2}};
    auto* m = fixtures::buildMenu(s);
    fncMenuItem* kept = entry(*m, "kept");
    auto* lent = entry(*m, "freed")->copy_shared();  // shares the text that its original frees
    // The copy goes on the inactive list, so the menu is torn down while two entries point at one
    // text. That text must be freed once, through the original.
    m->inactive.link(lent);
    delete m;
    EXPECT_STREQ(kept->str(), "kept");  // still alive, its text too
    // The survivor must not keep a link to a neighbour that was freed with the menu.
    EXPECT_EQ(kept->next, nullptr);
    delete kept;
}

// Removing the current entry must leave the menu with another current one, here E1. The result is
// 1 when an entry was removed and 0 when no entry has the function, in which case nothing changes.
TEST_F(Menus, RemovingAnEntryByFunction) {
    auto m = menuOf(3, 10, 2);
    EXPECT_EQ(m->remove_function(2), 1);
    EXPECT_STREQ(m->curItem->str(), "E1");
    EXPECT_EQ(m->items.count, 2);
    EXPECT_EQ(m->remove_function(9), 0);
}

// Two ways to find no current entry: none has the wanted function, or the menu is empty. Both end
// the process with code 1, so each runs in a child of its own.
TEST_F(Menus, AMenuWithoutTheCurrentFunctionIsFatal) {
    const fixtures::ChildResult r = fixtures::runInChild([] {
        MenuSpec s;
        s.curFunction = 5;
        s.entries = {MenuEntrySpec{.text = "A", .function = 1}};
        fncMenu* m = fixtures::buildMenu(s);
        m->init_curItem();
    });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.log, record("init_curItem() failed..."));
    const fixtures::ChildResult none = fixtures::runInChild([] {
        fncMenu m;
        m.init_curItem();
    });
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(none.log, record("init_curItem() failed..."));
}

TEST_F(Menus, SubmenusTakeTheParentsBoxAndFindTheCompassTarget) {
    MenuSpec p;
    p.type = 1;
    p.x = 5;
    p.y = 6;
    p.sizeX = 100;
    p.sizeY = 60;
    p.curFunction = 3;
    // The submenu ID is matched with the type of the menus in the list, so 10 here finds the menu
    // of type 10 below.
    p.entries = {MenuEntrySpec{.text = "Targets", .function = 3, .submenuID = 10}};
    std::unique_ptr<fncMenu> parent(fixtures::buildMenu(p));
    parent->layout();
    parent->init_curItem();
    MenuSpec t;
    t.type = 10;
    // Alpha would be current by function. The name passed on opening overrides that, which is why
    // the test asks for Beta.
    t.curFunction = 21;
    t.flags = FM_SUBMENU;
    t.entries = {MenuEntrySpec{.text = "Alpha", .function = 21}, MenuEntrySpec{.text = "Beta", .function = 22}};
    fncMenu* targets = fixtures::buildMenu(t);
    targets->activeTime = 40;
    aciElementList menus;
    menus.link(targets);
    // Opening links the two menus both ways, copies the parent's box to the submenu and restarts
    // its timer from activeTime, 40 here.
    fncMenu* opened = aciOpenSubmenu(parent.get(), parent->curItem, menus, "Beta");
    ASSERT_EQ(opened, targets);
    EXPECT_EQ(targets->x, 5);
    EXPECT_EQ(targets->sizeY, 60);
    EXPECT_EQ(targets->flags & (FM_OPEN | FM_REDRAW | FM_OPENED_AS_SUBMENU), FM_OPEN | FM_REDRAW | FM_OPENED_AS_SUBMENU);
    EXPECT_EQ(parent->flags & FM_SUBMENU_OPEN, FM_SUBMENU_OPEN);
    EXPECT_EQ(parent->submenu, targets);
    EXPECT_EQ(targets->parent, parent.get());
    EXPECT_STREQ(targets->curItem->str(), "Beta");
    EXPECT_EQ(targets->curTimer, 40);
    // Taken out first, so that the list holds no pointer to the menu once it is deleted.
    menus.unlink(targets);
    delete targets;

    const fixtures::ChildResult r = fixtures::runInChild([] {
        fncMenu parent;
        auto* e = new fncMenuItem;
        e->flags = FM_ITEM_SUBMENU;
        e->submenuID = 77;
        parent.add(e);
        // With an empty list no menu can have type 77, and a submenu that cannot be found ends the
        // process.
        aciElementList none;
        aciOpenSubmenu(&parent, e, none, nullptr);
    });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.log, record("init_submenu() failed..."));
}

// The up key moves just the open menus with the location flag, the down key every open menu, and a
// closed menu ignores both. Only a menu that moved is flagged for redrawing.
TEST_F(Menus, TownKeysMoveTheOpenMenus) {
    auto location = menuOf(3, 10);
    auto plain = menuOf(3, 10);
    location->flags |= FM_OPEN | FM_LOCATION_MENU;
    plain->flags |= FM_OPEN;
    auto closed = menuOf(3, 10);
    // All three get the same keys, so any difference in behaviour comes from their flags alone.
    for (fncMenu* m : {location.get(), plain.get(), closed.get()}) {
        m->upKey.add(38);
        m->downKey.add(40);
    }
    aciElementList town;
    town.link(location.get());
    town.link(plain.get());
    town.link(closed.get());
    fncMenuKeyTrap(town, 38);  // up: location menus only
    // Up from E1 wraps to the last entry, and the down key further on brings it back to E1.
    EXPECT_STREQ(location->curItem->str(), "E3");
    EXPECT_STREQ(plain->curItem->str(), "E1");
    EXPECT_EQ(location->flags & FM_REDRAW, FM_REDRAW);
    EXPECT_EQ(plain->flags & FM_REDRAW, 0);
    fncMenuKeyTrap(town, 40);
    EXPECT_STREQ(location->curItem->str(), "E1");
    EXPECT_STREQ(plain->curItem->str(), "E2");
    EXPECT_STREQ(closed->curItem->str(), "E1");
    EXPECT_EQ(closed->flags & FM_REDRAW, 0);
    // The menus belong to the unique_ptr variables, so the list lets go of them before the scope
    // ends.
    town.clear();
}

// Colour-font menus: the entries get the colour font flag; an ordinary entry in colour 50 (shift 52) with its
// digits in 51 (shift 53), the current one wholly in 51.
TEST_F(Menus, RangeFontEntriesDrawInTheColourFontColours) {
    fixtures::AciFontArt art;
    art.width = 4;
    art.height = 8;
    // Every glyph pixel has value 4, from which the drawn colour is base + (value >> shift). Bases
    // 20 and 40 with shifts 0 and 1 give results that cannot be mistaken for each other.
    art.glyphs.assign(256, std::vector<std::string>(8, "4444"));
    aciFont colourFont = interface_test::fontOf(art, ACI_FONT_COLOUR);
    interface_test::FontSlot cslot(true, 0, colourFont);
    aciColorSchemes[0][50] = 20;
    aciColorSchemes[0][51] = 40;
    aciColorSchemes[0][52] = 0;
    aciColorSchemes[0][53] = 1;
    MenuSpec s;
    s.sizeX = 40;
    s.sizeY = 40;
    s.flags = FM_RANGE_FONT | FM_OPEN;
    s.curFunction = 2;
    s.entries = {MenuEntrySpec{.text = "A1", .function = 1}, MenuEntrySpec{.text = "BB", .function = 2}};
    std::unique_ptr<fncMenu> m(fixtures::buildMenu(s));
    // The flag is already on the entry before layout(), which needs it to measure with the right
    // font.
    EXPECT_EQ(entry(*m, "A1")->flags & FM_ITEM_RANGE_FONT, FM_ITEM_RANGE_FONT);
    m->layout();
    m->init_curItem();
    EXPECT_EQ(entry(*m, "A1")->width, 12);  // 2 x (4 + 2), measured in the colour font
    fixtures::GuardedFrame frame(40, 40, 0);
    interface_test::GuardedScreen screen(frame);
    m->redraw();
    // Entries of 8 rows at 10 and 20, 12 wide from x 14: "A" 14..17, "1" 20..23.
    EXPECT_EQ(frame.at(14, 10), 24);  // 20 + (4 >> 0)
    EXPECT_EQ(frame.at(20, 10), 42);  // 40 + (4 >> 1)
    EXPECT_EQ(frame.at(14, 20), 42);  // current: 40 + (4 >> 1)
}

// Pictures: the background frame set with its value 0 recoloured to scheme byte 0, shown while the menu is closed
// with function 0.
TEST_F(Menus, PicturesAreLoadedRecolouredAndShownClosed) {
    fixtures::TempDir dir;
    const std::string name = dir.path() + "/menu.bml";
    std::vector<uint8_t> pixels(6 * 4, 0);
    // A value other than 0, to show that recolouring touches only the zeros.
    pixels[0] = 9;
    fixtures::writeBytes(name, fixtures::encodeBml(6, 4, 1, pixels, true, 3, 2));
    MenuSpec s;
    s.x = 3;
    s.y = 2;
    s.sizeX = 6;
    s.sizeY = 4;
    s.entries = {MenuEntrySpec{.text = "E", .function = 0}};
    std::unique_ptr<fncMenu> m(fixtures::buildMenu(s));
    m->bmlName = name;
    ASSERT_TRUE(m->load_pictures().ok());
    ASSERT_NE(m->bml, nullptr);
    EXPECT_EQ(m->bml->frame(0)[0], 9);
    EXPECT_EQ(m->bml->frame(0)[1], 100);
    EXPECT_EQ(entry(*m, "E")->width, 8);  // laid out
    fixtures::GuardedFrame frame(12, 8, 0xEE);
    interface_test::GuardedScreen screen(frame);
    m->redraw();
    // The 6 x 4 picture at (3, 2) covers columns 3 .. 8 and rows 2 .. 5, so these are its first
    // and last pixels and the next one lies just outside.
    EXPECT_EQ(frame.at(3, 2), 9);
    EXPECT_EQ(frame.at(8, 5), 100);
    EXPECT_EQ(frame.at(2, 2), 0xEE);
    // A missing picture is the reader's failure, handed to the caller.
    m->bmlName = dir.path() + "/none.bml";
    EXPECT_FALSE(m->load_pictures().ok());
}

// A menu with a caption lays its entries out around the current one: the one before above it (and on top), the
// one after below it.
TEST_F(Menus, CaptionMenusCentreOnTheCurrentEntry) {
    auto m = menuOf(4, 10, 2);
    m->caption1 = "Targets";
    // This is the y of the current entry; the neighbours are placed from it, not from the centre
    // of the box.
    m->captionY = 20;
    m->place_entries();
    EXPECT_EQ(entry(*m, "E2")->y, 20);
    EXPECT_EQ(entry(*m, "E1")->y, 10);  // 20 - 8 - 2
    EXPECT_EQ(entry(*m, "E3")->y, 30);  // 20 + 8 + 2
    EXPECT_STREQ(m->firstItem->str(), "E1");
    // Only the two neighbours of the current entry are shown, although ten entries would be
    // allowed.
    EXPECT_EQ(entry(*m, "E4")->flags & FM_ITEM_VISIBLE, 0);
    EXPECT_EQ(m->upArrow->y, 1);     // 10 - 8 - 1
    EXPECT_EQ(m->downArrow->y, 43);  // 30 + 8 + 5
    // With two entries the one before and the one after are the same. It is placed once, below, so
    // the current entry becomes the top one.
    auto two = menuOf(2, 10, 2);
    two->caption1 = "Worlds";
    two->captionY = 20;
    two->place_entries();
    EXPECT_STREQ(two->firstItem->str(), "E2");
    EXPECT_EQ(entry(*two, "E1")->y, 30);  // the other one below
}

}  // namespace

// Marking a menu or a button for presenting sets flag 2 and keeps the flags it has.
TEST(PanelMarks, MarkFlushSetsFlagTwo) {
    fncMenu menu;
    // Starting from flags already set shows that the mark is added: 1 becomes 3, and 0x10 becomes
    // 0x12 for the button.
    menu.flags = 1;
    menu.mark_flush();
    EXPECT_EQ(menu.flags, 3);
    aciButton button;
    button.flags = 0x10;
    button.mark_flush();
    EXPECT_EQ(button.flags, 0x12);
}
