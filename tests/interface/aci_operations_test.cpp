// The interface's operations for the game: world links and the worlds menu, the target and network-players
// menus, chosen entries, the message panel, the key intake, the camera options, the prompt lines and the item
// type changes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/current_world.h"
#include "fixtures/aci_panel_builder.h"
#include "fixtures/aci_picture_writer.h"
#include "fixtures/child.h"
#include "fixtures/memory_frame.h"
#include "fixtures/option_table.h"
#include "fixtures/tempdir.h"
#include "interface/aci_bitmap_menu.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_events.h"
#include "media/aci_font.h"
#include "interface/aci_indicator.h"
#include "interface/aci_operations.h"
#include "interface/aci_prompt.h"
#include "interface/aci_texts.h"
#include "interface/fnc_menu.h"
#include "interface/interface_state.h"
#include "interface/inv_matrix.h"
#include "interface_test_helpers.h"
#include "menus/iscreen_input.h"
#include "menus/iscreen_mouse.h"
#include "menus/iscreen_options.h"
#include "units/camera_state.h"
#include "units/compas.h"
#include "universe/diagen_file.h"
#include "universe/diagen_query.h"
#include "universe/ekt_setup.h"
#include "lib/dozuve/xmouse.h"
#include "world/items_dispatcher.h"

namespace {

using namespace fixtures;
using interface_test::UniverseWorlds;

class AciOperations : public ::testing::Test {
protected:
    void SetUp() override {
        interfaceStateReset();
        aciCurrentDispatcher = new actIntDispatcher;
        for (aciFont*& f : aciFntTableS)
            f = &font;
        for (aciFont*& f : aciFntTableC)
            f = &font;
    }
    void TearDown() override {
        delete aciCurrentDispatcher;
        aciVehicleRequest = 0;
        interfaceStateReset();
    }
    actIntDispatcher& d() { return *aciCurrentDispatcher; }
    // A world map of entries 0 to 3 named W0 to W3, each the universe world of its number.
    void worlds() {
        WorldMapSpec s;
        for (int i = 0; i < 4; ++i)
            s.entries.push_back(WorldMapEntrySpec{.id = i, .name = "W" + std::to_string(i)});
        d().worldMap.reset(buildWorldMap(s));
        aciWorldMap& m = *d().worldMap;
        for (aciElement* e = m.entries.head; e; e = e->next) {
            auto* w = static_cast<aciWorldData*>(e);
            m.byIndex[w->id] = w;
        }
        aciResolveWorldIds();
    }
    aciWorldData& world(int i) { return *d().worldMap->byIndex[i]; }
    fncMenu* menu(int type, std::vector<MenuEntrySpec> entries) {
        MenuSpec s;
        s.type = type;
        s.entries = std::move(entries);
        fncMenu* m = buildMenu(s);
        d().fncMenus.link(m);
        return m;
    }
    static std::vector<std::string> texts(const aciElementList& l) {
        std::vector<std::string> out;
        for (aciElement* e = l.tail; e; e = aciNextLinked(e)) {
            out.push_back(static_cast<fncMenuItem*>(e)->str());
            if (e == l.head)
                break;
        }
        return out;
    }
    // Every glyph a 10 x 8 block: 11 pixels a glyph with a spacing of 1.
    aciFont font = interface_test::fontOf(
        AciFontArt{.width = 10, .height = 8, .count = 256,
                   .glyphs = std::vector<std::vector<std::string>>(256, std::vector<std::string>(8, "##########"))},
        0);
    UniverseWorlds u{{{0, "W0"}, {1, "W1"}, {2, "W2"}, {3, "W3"}}};
    MemoryFrame frame{800, 600, 0};
};

TEST_F(AciOperations, LinksAreHeldInOneDirection) {
    worlds();
    EXPECT_EQ(d().flags & ACI_WORLDS_RESOLVED, ACI_WORLDS_RESOLVED);
    aciOpenWorldLink(2, 2);
    EXPECT_EQ(world(2).links[2], 1);
    EXPECT_EQ(aciWorldLinkExist(2, 2, 0), 1);
    aciOpenWorldLink(0, 1);
    aciOpenWorldLink(1, 0);
    EXPECT_EQ(world(0).links[1], 0);
    EXPECT_EQ(world(1).links[0], 1);
    EXPECT_EQ(aciWorldLinkExist(0, 1, 0), 1);
    EXPECT_EQ(aciWorldLinkExist(1, 0, 0), 1);
    EXPECT_EQ(aciWorldLinkExist(0, 3, 0), 0);
    EXPECT_EQ(aciWorldLinkExist(0, 1, 1), 0);  // neither is a neighbour of the current world
    CurrentWorld = 1;
    aciMarkWorldMenu();
    EXPECT_EQ(world(0).flags & WM_LINKED, WM_LINKED);
    EXPECT_EQ(aciWorldLinkExist(0, 1, 1), 1);
    aciClearNeighbourWorlds();
    EXPECT_EQ(world(0).flags & WM_LINKED, 0);
}

// The dialogue's key gifts each open one link between two worlds, held at the first world's entry toward the
// second, and nothing else.
TEST_F(AciOperations, EveryKeyGiftOpensItsOwnLink) {
    std::vector<std::pair<int, std::string>> named;
    for (int i = 0; i < 10; ++i)
        named.emplace_back(i, "U" + std::to_string(i));
    UniverseWorlds all{named};
    const struct {
        const char* command;
        int from, to;
    } cases[] = {
        {"key2glorx_gift", 0, 1},   {"key2necross_gift", 1, 2}, {"key2xplo_gift", 1, 3},
        {"key2weexow_gift", 0, 6},  {"key2boozeena_gift", 2, 5}, {"key2khox_gift", 1, 4},
        {"key2arkaznoy_gift", 2, 9}, {"key2threall_gift", 3, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        WorldMapSpec s;
        for (int i = 0; i < 10; ++i)
            s.entries.push_back(WorldMapEntrySpec{.id = i, .name = "U" + std::to_string(i)});
        d().worldMap.reset(buildWorldMap(s));
        for (aciElement* e = d().worldMap->entries.head; e; e = e->next) {
            auto* w = static_cast<aciWorldData*>(e);
            d().worldMap->byIndex[w->id] = w;
        }
        aciResolveWorldIds();
        std::string text = c.command;
        dgFile f;
        f.openText(text.data(), static_cast<int>(text.size()));
        EXPECT_EQ(dgRunCommandList(f, nullptr), 0);
        int open = 0;
        for (int a = 0; a < 10; ++a)
            for (int b = 0; b < 10; ++b)
                open += world(a).links[b];
        EXPECT_EQ(open, 1);
        EXPECT_EQ(world(c.from).links[c.to], 1);
        EXPECT_EQ(aciWorldLinkExist(c.to, c.from, 0), 1);
    }
}

TEST_F(AciOperations, TheInterfaceMapLosesItsNeighboursWhenThePassageCountGoesToZero) {
    worlds();
    aciOpenWorldLink(0, 1);
    CurrentWorld = 1;
    aciIndicators.passageCount = 3;
    d().worldMap->draw(0, 0);  // the map notes the count
    aciMarkWorldMenu();
    ASSERT_EQ(world(0).flags & WM_LINKED, WM_LINKED);
    aciWorldMap& m = *d().worldMap;
    m.flags &= ~WMAP_REDRAW;
    aciIndicators.passageCount = 0;  // the passages the spiral gave are used up
    m.draw(0, 0);
    EXPECT_EQ(world(0).flags & WM_LINKED, 0);
    EXPECT_EQ(world(1).flags & WM_LINKED, 0);
    EXPECT_EQ(aciWorldLinkExist(0, 1, 1), 0);
    EXPECT_EQ(aciWorldLinkExist(0, 1, 0), 1);
}

// The passages ask for the neighbours: the driving step follows the counter every frame, so they are the same
// whether the panel shows the map, the radar or the luck readout.
TEST_F(AciOperations, TheDrivingStepFollowsThePassageCountWhetherOrNotTheMapIsDrawn) {
    worlds();
    aciOpenWorldLink(0, 1);
    CurrentWorld = 1;
    aciSelectMapWorld(1);
    aciIndicators.passageCount = 3;  // charged by a spiral station
    aciQuant();
    EXPECT_EQ(world(0).flags & WM_LINKED, WM_LINKED);
    EXPECT_EQ(aciWorldLinkExist(0, 1, 1), 1);
    aciIndicators.passageCount = 2;  // a crossing spent: the neighbours stay
    aciQuant();
    EXPECT_EQ(aciWorldLinkExist(0, 1, 1), 1);
    aciIndicators.passageCount = 0;  // the last one spent
    aciQuant();
    EXPECT_EQ(world(0).flags & WM_LINKED, 0);
    EXPECT_EQ(aciWorldLinkExist(0, 1, 1), 0);
    EXPECT_EQ(aciWorldLinkExist(0, 1, 0), 1);
}

TEST_F(AciOperations, TheWorldsMenuOffersReachableWorldsButTheCurrentOne) {
    worlds();
    fncMenu* m = menu(ACI_WORLDS_MENU, {{"W0", 1000}, {"W1", 1001}, {"W2", 1002}, {"W3", 1003}});
    aciOpenWorldLink(0, 1);
    aciOpenWorldLink(1, 2);
    CurrentWorld = 1;
    aciPrepareWorldsMenu();
    EXPECT_EQ(texts(m->items), (std::vector<std::string>{"W0", "W2"}));
    EXPECT_EQ(texts(m->inactive).size(), 2u);
    aciOpenWorldLink(3, 3);
    CurrentWorld = 0;
    aciUpdateWorldsMenu();
    EXPECT_EQ(texts(m->items), (std::vector<std::string>{"W1", "W2", "W3"}));
    aciSelectMapWorld(0);
    EXPECT_EQ(world(0).flags & WM_CURRENT, WM_CURRENT);
    aciSelectMapWorld(2);
    EXPECT_EQ(world(0).flags & (WM_CURRENT | WM_VISITED), WM_VISITED);
}

TEST_F(AciOperations, TargetsSelectTheCompassTargetOrOff) {
    fncMenu* m = menu(ACI_TARGET_MENU, {{aciText(ACI_TEXT_OFF), 0}});
    // The compass's new target joins the menu, which stays on "OFF" until the target is chosen.
    ASSERT_EQ(compas_add_named(COMPAS_ESCAVE, "Podish", "Podish"), 1);
    ASSERT_NE(m->curItem, nullptr);
    EXPECT_STREQ(m->curItem->str(), "OFF");
    EXPECT_EQ(m->firstItem, m->curItem);
    EXPECT_EQ(texts(m->items), (std::vector<std::string>{"OFF", "Podish"}));
    compas_select("Podish");
    aciUpdateTargetMenu();
    EXPECT_STREQ(m->curItem->str(), "Podish");
    // Removing the chosen entry unchooses the compass's target: "OFF" again.
    aciRemoveTarget("Podish");
    EXPECT_EQ(texts(m->items), std::vector<std::string>{"OFF"});
    EXPECT_EQ(compas_target_name(), nullptr);
    ASSERT_NE(m->curItem, nullptr);
    EXPECT_STREQ(m->curItem->str(), "OFF");
    Compas::free();
    // A menu without an "OFF" entry: no current entry.
    fncMenu* bare = menu(ACI_TARGET_MENU, {});
    aciAddTarget("Lampasso");
    EXPECT_EQ(bare->curItem, nullptr);
}

TEST_F(AciOperations, NetworkPlayersAreNamedAfterTheirVehicleOrTheTownAndChosenByCode) {
    fncMenu* m = menu(ACI_NET_PLAYERS_MENU, {{"none", 0}});
    MatrixSpec ms;
    ms.id = 4;
    ms.name = "Mechos four";
    ms.matrix = {"1"};
    d().matrixTemplates.link(buildMatrix(ms));
    const std::string savedPlace = ektPlaceName;
    ektPlaceName = "Podish";
    aciAddNetPlayerItem(4, 83001);
    aciAddNetPlayerItem(-1, 83000);
    ektPlaceName = savedPlace;
    EXPECT_EQ(texts(m->items), (std::vector<std::string>{"none", "Mechos four", "Podish"}));
    fncMenuItem* it = m->find_code(83000);
    ASSERT_NE(it, nullptr);
    EXPECT_EQ(it->flags & ACI_NET_PLAYER_ENTRY_FLAG, ACI_NET_PLAYER_ENTRY_FLAG);
    EXPECT_EQ(it->font, 1);
    EXPECT_EQ(it->space, 1);
    aciMenuItemAction(ACI_NET_PLAYERS_MENU, it);
    EXPECT_EQ(aciVehicleRequest, 83000);
    aciRemoveNetPlayerItem(83001);
    EXPECT_EQ(texts(m->inactive), std::vector<std::string>{"Mechos four"});
    m->caption1 = "a";
    m->caption2 = "b";
    aciClearNetPlayersMenu();
    EXPECT_EQ(texts(m->items), std::vector<std::string>{"none"});
    EXPECT_EQ(m->inactive.count, 0);
    EXPECT_TRUE(m->caption1.empty() && m->caption2.empty());
}

TEST_F(AciOperations, AnEntryWithAnEventPostsItAndNothingElse) {
    aciVehicleRequest = 0;
    fncMenuItem it;
    it.function = 83004;
    it.event = new fncMenuEvent{.code = 19, .value = 3};
    aciEvents.clear();
    aciMenuItemAction(ACI_NET_PLAYERS_MENU, &it);
    ASSERT_EQ(aciEvents.count, 1);
    EXPECT_EQ(aciEvents.get()->value, 3);
    EXPECT_EQ(aciVehicleRequest, 0);
}

TEST_F(AciOperations, AMessageReplacesThePanelsTextAndShowsIt) {
    aciEvents.clear();
    aciShowMessage("first\nmessage");
    aciShowMessage("second");
    ASSERT_EQ(d().textPanel.pages.size(), 1u);
    EXPECT_EQ(d().textPanel.pages[0].count, 1);
    EXPECT_STREQ(d().textPanel.page_line(0), "second");
    ASSERT_EQ(aciEvents.count, 2);
    d().handle_events();
    EXPECT_EQ(d().flags & ACI_TEXT_PANEL, ACI_TEXT_PANEL);
}

TEST_F(AciOperations, KeysGoToTheRingOnlyOnceTheInterfaceHasStarted) {
    iscreen_init_keybuf();
    iscreen_key_buffer->clear();
    aciKeyPush(44);
    EXPECT_EQ(iscreen_key_buffer->pop(), -1);
    aciKeysEnabled = 1;
    aciKeyPush(44);
    EXPECT_EQ(iscreen_key_buffer->pop(), 44);
}

TEST_F(AciOperations, CameraOptionsFollowTheMenuAndAreWritten) {
    TempDir dir;
    ScopedChdir cwd(dir.path());
    ScopedOptionTable table;
    ASSERT_TRUE(table.ok) << table.failure;
    const int32_t saved[4] = {cameraTurnMode, cameraScaleMode, cameraScaleMode2, cameraSlopeMode};
    struct Case {
        int kind, option;
        int32_t* setting;
    } cases[] = {{1, 42, &cameraTurnMode}, {2, 44, &cameraScaleMode}, {3, 43, &cameraSlopeMode}};
    for (const Case& c : cases) {
        *c.setting = 0;
        iscreen_option_set_value(c.option, 0);
        testing::internal::CaptureStdout();
        aciCameraOptionChanged(c.kind, 1);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(*c.setting, 1) << c.kind;
        EXPECT_EQ(iscreen_option_value(c.option), 1) << c.kind;
    }
    EXPECT_EQ(cameraScaleMode2, 1);
    EXPECT_FALSE(readFile("options.dat").empty());
    cameraTurnMode = saved[0];
    cameraScaleMode = saved[1];
    cameraScaleMode2 = saved[2];
    cameraSlopeMode = saved[3];
}

TEST_F(AciOperations, APromptLineTooWideLosesItsEnd) {
    aciPrompt.alloc(3);
    aciPrompt.set_string(0, "ABCDEFGHIJKL");  // 12 glyphs of 11 pixels with the spacing
    aciPrompt.set_string(2, "AB");
    aciPrompt.lifetimes = {5, 0, 1};
    aciPrompt.count = 3;
    aciPrompt.align = 1;
    aciPrompt.font = 2;
    aciShowPrompt(&aciPrompt);
    aciPrompt.free();
    aciPromptData& p = d().promptLines;
    ASSERT_EQ(p.count, 3);
    p.draw(0, 0, 100, 100);
    EXPECT_EQ(p.strings[0], "ABCDEFGHI");  // 9 x 11 = 99 fits in 100
    EXPECT_EQ(p.x[0], 0);
    EXPECT_EQ(p.x[2], (100 - 22) / 2);
    EXPECT_EQ(p.y[0], (100 - 18) / 2);  // two lines of 8 + 1
    EXPECT_EQ(p.y[2], (100 - 18) / 2 + 9);
    p.grow_old();  // age 1: nothing is below it yet
    EXPECT_EQ(p.strings[2], "AB");
    p.grow_old();  // age 2: the line of lifetime 1 goes
    EXPECT_TRUE(p.strings[2].empty());
    for (int i = 0; i < 4; ++i)
        p.grow_old();
    EXPECT_EQ(p.count, 0);
}

TEST_F(AciOperations, ChangingItemsRemovesOrConvertsThemInTheHoldAndInHand) {
    ItemSpec a{.id = 5, .shape = {{0, 0}}};
    ItemSpec b{.name = "Copper", .id = 6, .shape = {{0, 0}}};
    d().townItems.link(buildItem(a));
    d().townItems.link(buildItem(b));
    d().itemTemplates.link(buildItem(a));
    MatrixSpec ms;
    ms.matrix = {"111"};
    d().curMatrix = buildMatrix(ms);
    invMatrix& m = *d().curMatrix;
    ASSERT_TRUE(m.put(0, 0, d().get_item(5)->copy(), 0));
    ASSERT_TRUE(m.put(2, 0, d().get_item(5)->copy(), 0));
    EXPECT_EQ(aciChangeItems(5, 6), 1);
    for (aciElement* e = m.items.head; e; e = e->next) {
        EXPECT_EQ(static_cast<invItem*>(e)->id, 6);
        EXPECT_EQ(static_cast<invItem*>(e)->name, "Copper");
    }
    EXPECT_EQ(aciChangeItems(5, -1), 0);  // none of the type is left
    EXPECT_EQ(aciChangeItemAt(6, 5, 2, 0), 1);
    EXPECT_EQ(m.cell(2, 0)->item->id, 5);
    EXPECT_EQ(m.cell(0, 0)->item->id, 6);
    EXPECT_EQ(aciChangeItemAt(6, 5, 1, 0), 0);  // nothing of the type at that cell

    // The item in hand of the type: the hand is emptied and the default cursor comes back.
    iscreen_init_cursor();
    const int defaultW = xgrMouse.w, defaultH = xgrMouse.h;
    std::vector<uint8_t> picture(9 * 7, 3);
    invItem* held = d().get_item(5)->copy();
    held->picture = picture;
    held->picWidth = 9;
    held->picHeight = 7;
    d().hold(held);
    ASSERT_EQ(xgrMouse.w, 9);
    EXPECT_EQ(aciChangeItems(5, -1), 1);
    EXPECT_EQ(d().itemInHand, nullptr);
    EXPECT_EQ(d().flags & ACI_ITEM_IN_HAND, 0u);
    EXPECT_EQ(xgrMouse.w, defaultW);
    EXPECT_EQ(xgrMouse.h, defaultH);
    EXPECT_EQ(m.cell(2, 0)->item, nullptr);  // the hold's item of the type went too
    EXPECT_EQ(m.items.count, 1);
    EXPECT_EQ(m.flags & IM_REDRAW, IM_REDRAW);
    // Without a current matrix nothing is changed.
    delete d().curMatrix;
    d().curMatrix = nullptr;
    EXPECT_EQ(aciChangeItems(6, -1), 0);
}

TEST_F(AciOperations, PickUpFollowsTheSwitchesOfTheTemplatesClass) {
    ItemSpec item{.id = 3, .classType = ACI_ITEM};
    ItemSpec weapon{.id = 4, .classType = ACI_WEAPON};
    ItemSpec other{.id = 7, .classType = 2};
    for (ItemSpec* s : {&item, &weapon, &other})
        d().itemTemplates.link(buildItem(*s));
    StuffObject obj;
    struct Case {
        int code, items, weapons, allowed;
    } cases[] = {{3, 1, 0, 1}, {3, 0, 1, 0}, {4, 0, 1, 1}, {4, 1, 0, 0}, {7, 1, 1, 0}, {9, 1, 0, 1}, {9, 0, 1, 0}};
    for (const Case& c : cases) {
        obj.itemCode = c.code;
        aciPickupItems = c.items;
        aciPickupWeapons = c.weapons;
        EXPECT_EQ(aciItemPickupAllowed(&obj), c.allowed) << c.code << c.items << c.weapons;
    }
}

TEST_F(AciOperations, ItemFunctionsMoveBetweenTheInactiveAndActiveEntries) {
    invItem* t = buildItem(ItemSpec{.id = 37});
    MenuSpec ms;
    ms.entries = {{"Use", 0}, {"Jump", 2008}};
    t->menu = buildMenu(ms);
    d().itemTemplates.link(t);
    fncMenu& m = *t->menu;
    aciDeactivateItemFunction(37, 8);
    EXPECT_EQ(texts(m.items), std::vector<std::string>{"Use"});
    EXPECT_EQ(texts(m.inactive), std::vector<std::string>{"Jump"});
    aciActivateItemFunction(37, 8);
    EXPECT_EQ(texts(m.items), (std::vector<std::string>{"Use", "Jump"}));
    EXPECT_EQ(m.inactive.count, 0);
    m.curItem = m.find_code(2008);
    m.curFunction = 2008;
    aciDeactivateItemFunction(37, 8);
    EXPECT_EQ(m.curItem, nullptr);
    EXPECT_EQ(m.curFunction, 0);
    aciActivateItemFunction(38, 8);  // a type without a template: nothing
    aciActivateItemFunction(37, 9);  // no entry of that code: nothing
    EXPECT_EQ(texts(m.items), std::vector<std::string>{"Use"});
}

// The world just chosen in the worlds menu (a submenu, its current function the chosen world's code) becomes the
// current world and leaves the menu's offer: the menu's current entry falls back to its first entry ("Stay", code
// 0), so that opening it again finds its current entry instead of ending the program.
TEST_F(AciOperations, TheWorldJustChosenLeavesTheMenuAndItOpensAgainOnItsFirstEntry) {
    worlds();
    MenuSpec opener;
    opener.type = 12;
    opener.entries = {{.text = "Worlds", .function = 0, .submenuID = ACI_WORLDS_MENU}};
    fncMenu* parent = buildMenu(opener);
    d().fncMenus.link(parent);
    parent->init_curItem();
    fncMenu* m = menu(ACI_WORLDS_MENU, {{"Stay", 0}, {"W0", 1000}, {"W1", 1001}, {"W2", 1002}});
    m->flags |= FM_SUBMENU;
    aciOpenWorldLink(0, 1);
    aciOpenWorldLink(1, 2);
    CurrentWorld = 0;
    aciPrepareWorldsMenu();
    ASSERT_EQ(aciOpenSubmenu(parent, parent->curItem, d().fncMenus, nullptr), m);
    EXPECT_EQ(m->curItem->str(), std::string("Stay"));
    // W1 chosen: the jump makes it the current world.
    m->curItem = m->find_code(1001);
    m->curFunction = 1001;
    m->close_submenu(-1);
    CurrentWorld = 1;
    aciUpdateWorldsMenu();
    EXPECT_EQ(texts(m->items), (std::vector<std::string>{"Stay", "W0", "W2"}));
    EXPECT_EQ(m->curFunction, 0);
    ASSERT_NE(m->curItem, nullptr);
    EXPECT_EQ(m->curItem->str(), std::string("Stay"));
    const ChildResult r = runInChild([&] { aciOpenSubmenu(parent, parent->curItem, d().fncMenus, nullptr); });
    EXPECT_EQ(r.exitCode, 0) << r.log;
    ASSERT_EQ(aciOpenSubmenu(parent, parent->curItem, d().fncMenus, nullptr), m);
    EXPECT_EQ(m->curItem->str(), std::string("Stay"));
    // A world still offered keeps its place as the current entry.
    m->curItem = m->find_code(1002);
    m->curFunction = 1002;
    aciPrepareWorldsMenu();
    EXPECT_EQ(m->curFunction, 1002);
    EXPECT_EQ(m->curItem->str(), std::string("W2"));
}

// Two linked worlds and no "Stay" entry: the world just chosen leaves a menu of one entry, the other world, which
// becomes its current entry (and its first shown).
TEST_F(AciOperations, AWorldsMenuOfOneEntryMakesThatEntryCurrent) {
    worlds();
    fncMenu* m = menu(ACI_WORLDS_MENU, {{"W0", 1000}, {"W1", 1001}});
    aciOpenWorldLink(0, 1);
    CurrentWorld = 0;
    aciPrepareWorldsMenu();
    ASSERT_EQ(texts(m->items), std::vector<std::string>{"W1"});
    m->curItem = m->find_code(1001);
    m->curFunction = 1001;
    CurrentWorld = 1;  // W1 chosen and entered
    aciUpdateWorldsMenu();
    EXPECT_EQ(texts(m->items), std::vector<std::string>{"W0"});
    EXPECT_EQ(m->curFunction, 1000);
    ASSERT_NE(m->curItem, nullptr);
    EXPECT_EQ(m->curItem->str(), std::string("W0"));
    ASSERT_NE(m->firstItem, nullptr);
    EXPECT_EQ(m->firstItem->str(), std::string("W0"));
}

TEST_F(AciOperations, TheMapPictureOfTheWorldIsLoadedAndAWorldWithoutOneIsFatal) {
    TempDir dir;
    worlds();
    d().mapNames[1] = dir.file("map1.bmp");
    writeFile(d().mapNames[1], encodeRawBmp(6, 4, std::vector<uint8_t>(24, 2)));
    fncMenu* m = menu(ACI_WORLDS_MENU, {{"W0", 1000}, {"W1", 1001}});
    aciOpenWorldLink(0, 1);
    CurrentWorld = 1;
    d().flags |= ACI_OVERLAY_INPUT;
    u.worlds[0].visits = 1;  // the universe counts W0 visited
    aciLoadMapBMP(1);
    // Entering the world marks the worlds the universe counts visited (flag 2), W0 only.
    EXPECT_EQ(world(0).flags & WM_UNIVERSE_VISIT, WM_UNIVERSE_VISIT);
    EXPECT_EQ(world(2).flags & WM_UNIVERSE_VISIT, 0);
    EXPECT_EQ(d().mapPicture.SizeX, 6);
    EXPECT_EQ(d().mapPicture.SizeY, 4);
    EXPECT_EQ(d().flags & ACI_OVERLAY_INPUT, 0u);
    EXPECT_EQ(world(1).flags & WM_CURRENT, WM_CURRENT);
    EXPECT_EQ(texts(m->items), std::vector<std::string>{"W0"});  // the current world is not offered
    const ChildResult r = runInChild([this] { aciLoadMapBMP(2); });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.log, "Abbort: Map BMP not present... code:1 val:-1\nSubj:");
}

TEST_F(AciOperations, TheCameraItemsTakeTheCamerasSettings) {
    TempDir dir;
    ScopedChdir cwd(dir.path());
    ScopedOptionTable table;
    ASSERT_TRUE(table.ok) << table.failure;
    auto* bm = new aciBitmapMenu;
    bm->id = 1;
    for (int kind : {1, 2, 3, 9}) {
        auto* it = new aciBitmapMenuItem;
        it->id = kind;
        it->state = 7;
        bm->add(it);
    }
    bm->flags = 0;
    d().bitmapMenus.link(bm);
    const int32_t saved[4] = {cameraTurnMode, cameraScaleMode, cameraScaleMode2, cameraSlopeMode};
    cameraTurnMode = 1;
    cameraScaleMode = cameraScaleMode2 = 0;
    cameraSlopeMode = 1;
    testing::internal::CaptureStdout();
    aciSyncOptionMenu();
    testing::internal::GetCapturedStdout();
    std::vector<int> states;
    for (aciElement* e = bm->items.tail; e; e = aciNextLinked(e)) {
        states.push_back(static_cast<aciBitmapMenuItem*>(e)->state);
        if (e == bm->items.head)
            break;
    }
    EXPECT_EQ(states, (std::vector<int>{1, 0, 1, 7}));
    EXPECT_EQ(iscreen_option_value(42), 1);
    EXPECT_EQ(iscreen_option_value(44), 0);
    EXPECT_EQ(iscreen_option_value(43), 1);
    EXPECT_EQ(bm->flags & BM_COMPOSE, BM_COMPOSE);
    EXPECT_FALSE(readFile("options.dat").empty());
    cameraTurnMode = saved[0];
    cameraScaleMode = saved[1];
    cameraScaleMode2 = saved[2];
    cameraSlopeMode = saved[3];
}

}  // namespace
