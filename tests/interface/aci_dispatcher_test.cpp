// The interface dispatcher: the mode switch, the driving quant's menu timers and its stand-still under the overlay,
// layouts and the view record, the placing of the indicators, the leave action and the start from the sample script.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <memory>
#include <string>

#include "fixtures/aci_picture_writer.h"
#include "fixtures/child.h"
#include "fixtures/memory_frame.h"
#include "fixtures/picture_writer.h"
#include "fixtures/sample_actint.h"
#include "fixtures/sample_areas.h"
#include "fixtures/sample_tree.h"
#include "fixtures/tempdir.h"
#include "core/current_world.h"
#include "game/flow/game_rto.h"
#include "game/flow/picture_screen.h"
#include "interface/chat_window.h"
#include "core/controls.h"
#include "interface/aci_button.h"
#include "interface/aci_trade.h"
#include "interface/acs_engine.h"
#include "interface/aci_counter.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_events.h"
#include "media/aci_font.h"
#include "interface/aci_indicator.h"
#include "interface/aci_script.h"
#include "interface/fnc_menu.h"
#include "interface/interface_state.h"
#include "interface/inv_matrix.h"
#include "interface_test_helpers.h"
#include "lib/zurur/xrto.h"
#include "universe/world_table.h"

namespace {

Uint8 heldKeys[SDL_NUM_SCANCODES];
const Uint8* fakeKeyboard(int* length) {
    if (length)
        *length = SDL_NUM_SCANCODES;
    return heldKeys;
}

// A layout over the rectangle (x, y, w, h) with no spans, written as "l<id>.xbm".
std::unique_ptr<ibsObject> layout(int id, int x, int y, int w, int h) {
    fixtures::writeBytes("l" + std::to_string(id) + ".xbm", fixtures::encodeXbm(x, y, w, h, {}));
    auto o = std::make_unique<ibsObject>();
    o->ID = id;
    o->set_name(("l" + std::to_string(id)).c_str());
    return o;
}

class AciDispatcher : public ::testing::Test {
protected:
    void SetUp() override {
        aciCurrentDispatcher = new actIntDispatcher;
        d().pictures.outlines.push_back(layout(1, 0, 0, 600, 480));
        d().pictures.outlines.push_back(layout(2, 100, 0, 500, 400));
    }
    void TearDown() override {
        aciFreeScript();
    }
    actIntDispatcher& d() { return *aciCurrentDispatcher; }
    fixtures::TempDir dir;
    fixtures::ScopedChdir cwd{dir.path()};
    fixtures::MemoryFrame frame{800, 600, 0};
};

TEST_F(AciDispatcher, InventoryToInfoIsRefusedWhileAnItemIsHeldAndPossibleAfter) {
    d().mode = ACI_INVENTORY_MODE;
    d().curLayout = 2;
    d().prevLayout = 1;
    d().itemInHand = new invItem;
    d().flags |= ACI_MODE_SWITCH | ACI_DRAWN;
    d().toggle_mode();
    EXPECT_EQ(d().mode, ACI_INVENTORY_MODE);
    EXPECT_EQ(d().flags & ACI_MODE_SWITCH, 0u);
    EXPECT_EQ(d().curLayout, 2);
    EXPECT_EQ(d().curIBS(), nullptr);

    delete d().itemInHand;
    d().itemInHand = nullptr;
    d().toggle_mode();
    EXPECT_EQ(d().mode, ACI_INFO_MODE);
    EXPECT_EQ(d().curLayout, 1);
    ASSERT_NE(d().curIBS(), nullptr);
    EXPECT_EQ(d().curIBS()->ID, 1);
    EXPECT_EQ(d().flags & ACI_DRAWN, 0u);
    EXPECT_EQ(xgrMouse.promptList, &d().infPrompts);
    // The view record follows the layout: centre (300, 240), half sizes 300 and 240.
    EXPECT_EQ(aciViewRecord.x, 300);
    EXPECT_EQ(aciViewRecord.halfHeight, 240);

    // Back to the inventory: layout 2, the previous id kept.
    d().toggle_mode();
    EXPECT_EQ(d().mode, ACI_INVENTORY_MODE);
    EXPECT_EQ(d().curLayout, 2);
    EXPECT_EQ(d().prevLayout, 1);
    EXPECT_EQ(aciViewRecord.x, 350);
    EXPECT_EQ(aciViewRecord.y, 200);
    EXPECT_EQ(aciViewRecord.halfWidth, 250);
}

TEST_F(AciDispatcher, AMenuOfActiveTime3OpenedInInfoModeClosesOnTheThirdQuant) {
    auto* menu = new fncMenu;
    menu->activeTime = 3;
    menu->curTimer = 3;
    menu->flags |= FM_OPEN;
    d().fncMenus.link(menu);
    d().flags |= ACI_DRAWN;
    d().mode = ACI_INFO_MODE;
    // First game frame: the early quant and the late one.
    d().quant();
    d().quant();
    EXPECT_TRUE(menu->flags & FM_OPEN);
    EXPECT_EQ(menu->curTimer, 1);
    // Second game frame: its early quant closes the menu and starts the countdown again.
    d().quant();
    EXPECT_FALSE(menu->flags & FM_OPEN);
    EXPECT_EQ(menu->curTimer, 3);
    EXPECT_TRUE(menu->flags & FM_FLUSH);  // drawn closed

    // In inventory mode the countdown stands still.
    menu->flags |= FM_OPEN;
    d().mode = ACI_INVENTORY_MODE;
    d().quant();
    EXPECT_EQ(menu->curTimer, 3);
}

TEST_F(AciDispatcher, WithTheOverlayOpenTheDrivingQuantChangesNothing) {
    fixtures::SampleTree tree{dir.path(), {}, {}};
    fixtures::writeSampleInterfaceArea(tree);  // the counter's font
    aciLoadFontsS();
    auto* menu = new fncMenu;
    menu->activeTime = 3;
    menu->curTimer = 2;
    menu->flags |= FM_OPEN;
    d().fncMenus.link(menu);
    auto* cash = new aciCounter;
    aciCash = 120;
    ASSERT_TRUE(cash->prepare());
    d().intCounters.link(cash);
    d().mode = ACI_INFO_MODE;
    d().flags |= ACI_OVERLAY;
    aciQuantTick = 10;
    aciQuant();
    d().quant();
    EXPECT_EQ(aciQuantTick, 10);
    EXPECT_EQ(menu->curTimer, 2);
    EXPECT_EQ(cash->flags & (CN_REDRAW | CN_FLUSH), 0);
    EXPECT_EQ(d().flags & ACI_DRAWN, 0u);

    // Without the overlay the tick counts (64 wraps to 0) and the changed counter is drawn.
    d().flags &= ~ACI_OVERLAY;
    aciQuantTick = 64;
    d().quant();
    EXPECT_EQ(aciQuantTick, 0);
    EXPECT_EQ(cash->flags & CN_FLUSH, CN_FLUSH);
    EXPECT_EQ(cash->lastValue, 120);
    interface_test::deleteFonts(aciFntTableS);
}

TEST_F(AciDispatcher, AButtonWithAnUnpressTimeIsReleasedAfterItsFlushesAndPostsItsEventAgain) {
    // An INT button resting pressed (its forward run over) with active time 2 and event 40 (script 24), value 7.
    auto* button = new aciButton;
    button->activeTime = 2;
    button->eventCode = 40;
    button->eventValue = 7;
    button->flags = B_BACKWARD;
    d().intButtons.link(button);
    aciClearEvents();
    d().flush_all();
    EXPECT_EQ(aciEvents.count, 0);
    EXPECT_FALSE(button->flags & B_PRESSED);
    d().flush_all();  // the second flush in the pressed state releases it
    EXPECT_TRUE(button->flags & B_PRESSED);
    ASSERT_EQ(aciEvents.count, 1);
    const aciEvent* e = aciEvents.get();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->code, 40);
    EXPECT_EQ(e->value, 7);
    // The back run does not post it a third time.
    for (int i = 0; i < 4; ++i)
        d().flush_all();
    EXPECT_EQ(aciEvents.count, 0);
    EXPECT_EQ(button->flags & (B_PRESSED | B_BACKWARD), 0);
    // With active time 0 it stays pressed.
    button->activeTime = 0;
    button->flags = B_BACKWARD;
    for (int i = 0; i < 5; ++i)
        d().flush_all();
    EXPECT_EQ(aciEvents.count, 0);
    EXPECT_EQ(button->flags & B_BACKWARD, B_BACKWARD);
}

TEST_F(AciDispatcher, TheChatOpenedWhileDrivingIsDrawnByTheFrameFlush) {
    const int savedW = XGR_ScreenWidth, savedH = XGR_ScreenHeight;
    XGR_ScreenWidth = 800;
    XGR_ScreenHeight = 600;
    ichat_reset();
    ichat_from_menus = 0;
    ichat_open();
    d().flags |= ACI_OVERLAY | ACI_OVERLAY_INPUT | ACI_CHAT;
    d().flush_all();
    XGR_ScreenWidth = savedW;
    XGR_ScreenHeight = savedH;
    // Inside the history box of the window in the game (85, 140, 450 x 320): filled with 184.
    EXPECT_EQ(frame.at(200, 200), 184);
    EXPECT_EQ(frame.at(5, 590), 0);
    ichat_reset();
}

TEST_F(AciDispatcher, TheFlushesDrawTheHoldsCellChangesOnceAndClearTheRequest) {
    // Driving: the frame's flush draws the changes and clears the request; the next frame draws nothing more.
    // Town (trade screen): the town flush does the same for both matrices.
    for (bool town : {false, true}) {
        auto* m = new invMatrix(2, 1);
        for (invCell& c : m->cells)
            c.present = 1;
        m->cells[0].flags |= AS_MARKED;
        m->cells[1].flags |= AS_CHANGED;
        m->flags |= IM_CHANGES;
        d().curMatrix = m;
        if (town) {
            d().flags |= ACI_TRADE;
            d().flush();
        } else {
            d().flush_all();
        }
        EXPECT_EQ(m->flags & IM_CHANGES, 0) << town;
        EXPECT_EQ(m->cells[1].flags & AS_CHANGED, 0) << town;
        EXPECT_EQ(m->cells[0].flags & AS_MARKED, AS_MARKED) << town;  // the highlight under the held item stays
        d().flags &= ~ACI_TRADE;
        d().curMatrix = nullptr;
        delete m;
    }
}

TEST_F(AciDispatcher, ALayoutIdThatNoLayoutHasIsFatalWithTheId) {
    const fixtures::ChildResult r = fixtures::runInChild([&] { d().select_IBS(7); }, dir.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.log.find("Abbort: IBS object not present code:1 val:7"), std::string::npos) << r.log;
}

TEST_F(AciDispatcher, IndicatorsSitAtTheirCornersAndTheSlotDialHidesWithoutASlotOfType3) {
    ibsObject& l = *d().pictures.outlines[1];
    l.indPosX[0] = 5, l.indPosY[0] = 6;  // corner 1
    l.indPosX[3] = 7, l.indPosY[3] = 8;  // corner 4
    auto* a = new aIndData;
    a->id = 2, a->corner = 1, a->width = 40, a->height = 40, a->promptText = "energy";
    auto* b = new aIndData;
    b->id = 6, b->corner = 4, b->width = 40, b->height = 40, b->promptText = "device";
    d().indicators.link(a);
    d().indicators.link(b);
    ASSERT_TRUE(d().init_prompts());
    d().curMatrix = new invMatrix(2, 1);
    ASSERT_TRUE(d().select_IBS(2));
    EXPECT_EQ(a->x, 105);
    EXPECT_EQ(a->y, 6);
    EXPECT_EQ(b->x, 100 + 500 - 7 - 40);
    EXPECT_EQ(b->y, 400 - 8 - 40);
    EXPECT_TRUE(b->flags & IND_DISABLED);  // the matrix has no cell of slot type 3
    for (XGR_PromptList* list : {&d().invPrompts, &d().infPrompts}) {
        const XGR_Prompt* pa = list->find(2);
        const XGR_Prompt* pb = list->find(6);
        ASSERT_NE(pa, nullptr);
        ASSERT_NE(pb, nullptr);
        EXPECT_EQ(pa->x, 105);
        EXPECT_EQ(pa->w, 40);
        EXPECT_EQ(pb->w, 0);
        EXPECT_EQ(pb->x, 0);
    }
    d().curMatrix->cells[1].present = 1;
    d().curMatrix->cells[1].slotType = 3;
    d().place_indicators();
    EXPECT_FALSE(b->flags & IND_DISABLED);
    EXPECT_EQ(d().infPrompts.find(6)->w, 40);
}

TEST_F(AciDispatcher, TheLeaveActionEndsTheGameThroughTheExitPictureAndHandlesNothingMore) {
    rto_table_create(RTO_TABLE_SLOTS);
    auto* show = new ShowImageRTO;
    rto_register(show);
    controls_create();
    controls_reset_defaults();
    std::memset(heldKeys, 0, sizeof heldKeys);
    const Uint8* (*savedKeyboard)(int*) = controlsKeyboardState;
    controlsKeyboardState = fakeKeyboard;
    auto* button = new aciButton;
    button->flags |= B_FLUSH;
    d().intButtons.link(button);
    pendingRTOID = 0;
    auto* menus = new aciScreenDispatcher;  // the in-game menu's screens, quit on the way out
    aciScreenDispatcherPtr = menus;
    heldKeys[SDL_SCANCODE_F10] = 1;  // the leave action's default binding
    d().flush_all();
    heldKeys[SDL_SCANCODE_F10] = 0;
    controlsKeyboardState = savedKeyboard;
    EXPECT_EQ(menus->exitCode, 1);
    EXPECT_EQ(menus->flags & ACS_EXIT_SET, ACS_EXIT_SET);
    aciScreenDispatcherPtr = nullptr;
    delete menus;
    gameEndType = 0;
    EXPECT_EQ(pendingRTOID, RTO_SHOW_IMAGE_ID);
    EXPECT_EQ(show->Count, 1);
    EXPECT_STREQ(show->Names[0], "img/img6.bmp");
    EXPECT_EQ(show->NextID, -1);
    EXPECT_EQ(button->flags & B_FLUSH, B_FLUSH);  // not presented: the flush stopped at the leave action
    EXPECT_FALSE(xgrMouse.flags & XGR_MOUSE_VISIBLE);
    pendingRTOID = 0;
    delete[] xtRuntimeObjects->table;
    delete xtRuntimeObjects;
    xtRuntimeObjects = nullptr;
    delete show;
}

// The whole start over the sample tree's interface: the script, the prompts and the objects of the driving panel.
TEST(AciDispatcherStart, TheSampleScriptPreparesTheDrivingPanel) {
    fixtures::TempDir dir;
    fixtures::ScopedChdir cwd{dir.path()};
    fixtures::SampleTree tree{dir.path(), fixtures::sampleUniverse(), {}};
    fixtures::writeSampleInterfaceArea(tree);
    fixtures::writeSampleInterfaceScriptArea(tree);
    std::vector<std::pair<int, std::string>> names;
    for (size_t i = 0; i < tree.universe.worlds.size() && i < 10; ++i)
        names.emplace_back(static_cast<int>(i), tree.universe.worlds[i][0]);
    interface_test::UniverseWorlds worlds(names);
    CurrentWorld = 1;
    ASSERT_TRUE(aciLoadIndicatorPictures());
    ASSERT_TRUE(aciLoadScript(aciScriptName));
    actIntDispatcher& d = *aciCurrentDispatcher;
    d.worldMap->link_to_universe();
    aciLoadFontsS();
    aciInitFontsC();  // the luck readout's panel writes in a colour font
    ASSERT_TRUE(d.init_prompts());
    // Entries a menu shares with the current function of another driving menu (neither a submenu).
    auto shared = [&] {
        int n = 0;
        aciEachElement<fncMenu>(d.fncMenus, [&](fncMenu* m) {
            aciEachElement<fncMenu>(d.fncMenus, [&](fncMenu* o) {
                if (m != o && !(m->flags & FM_SUBMENU) && !(o->flags & FM_SUBMENU) && o->curFunction &&
                    m->find_code(o->curFunction))
                    ++n;
            });
        });
        return n;
    };
    ASSERT_GT(shared(), 0);  // as read from the script
    ASSERT_TRUE(d.init_objects());
    EXPECT_EQ(shared(), 0);  // the objects made ready rebuild the menus
    ASSERT_NE(d.curIBS(), nullptr);
    EXPECT_EQ(d.curIBS()->ID, 1);
    EXPECT_EQ(aciViewRecord.x, fixtures::sampleViewWidth / 2);
    EXPECT_EQ(aciViewRecord.halfHeight, fixtures::sampleViewHeight / 2);
    EXPECT_GT(d.mapPicture.SizeX, 0);  // the current world's map picture
    EXPECT_EQ(xgrMouse.promptList, &d.infPrompts);
    EXPECT_EQ(xgrMouse.promptColor, 0x100A0);
    // Three button prompts and two dial prompts in the information list.
    EXPECT_EQ(d.infPrompts.count, 5);
    EXPECT_NE(d.infPrompts.find(2), nullptr);
    fixtures::MemoryFrame frame{800, 600, 0};
    d.quant();
    d.flush_all();
    EXPECT_TRUE(d.flags & ACI_DRAWN);
    EXPECT_EQ(frame.at(799, 0), d.curIBS()->back->frame(0)[799]);  // the panel background is drawn
    d.free_objects();
    aciFreeScript();
    interface_test::deleteFonts(aciFntTableS);
    aciFreeFontsC();
    aciFreeIndicatorPictures();
}

}  // namespace
