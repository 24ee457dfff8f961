// The interface's event ring: order and capacity, the mode-switch guard, events posted while the ring is handled,
// the overlay's opening and closing, the ignored codes and the bad menu type.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fixtures/aci_panel_builder.h"
#include "fixtures/child.h"
#include "fixtures/memory_frame.h"
#include "fixtures/picture_writer.h"
#include "fixtures/aci_picture_writer.h"
#include "fixtures/tempdir.h"
#include "interface/chat_window.h"
#include "game/view/game_view.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_world_map.h"
#include "interface/aci_scheme.h"
#include "interface/aci_events.h"
#include "interface/aci_indicator.h"
#include "interface/aci_script.h"
#include "interface/fnc_menu.h"
#include "interface/interface_state.h"
#include "interface/inv_matrix.h"
#include "lib/dozuve/xmouse.h"

namespace {

// A matrix of the rows given ('1' a cell) and an item template of the id and shape, built as the script builds them.
invMatrix* matrixOf(std::vector<std::string> rows) {
    fixtures::MatrixSpec s;
    s.matrix = std::move(rows);
    return fixtures::buildMatrix(s);
}
invItem* itemOf(int id, std::vector<std::pair<int, int>> shape) {
    fixtures::ItemSpec s;
    s.id = id;
    s.shape = std::move(shape);
    return fixtures::buildItem(s);
}

std::vector<int> handled;

// A layout over the rectangle (x, y, w, h) with no spans, written as "l<id>.xbm".
std::unique_ptr<ibsObject> layout(int id, int x, int y, int w, int h) {
    fixtures::writeBytes("l" + std::to_string(id) + ".xbm", fixtures::encodeXbm(x, y, w, h, {}));
    auto o = std::make_unique<ibsObject>();
    o->ID = id;
    o->set_name(("l" + std::to_string(id)).c_str());
    return o;
}

class AciEvents : public ::testing::Test {
protected:
    void SetUp() override {
        handled.clear();
        aciCurrentDispatcher = new actIntDispatcher;
        d().pictures.outlines.push_back(layout(1, 0, 0, 600, 480));
        d().pictures.outlines.push_back(layout(2, 100, 0, 500, 400));
        d().mode = ACI_INFO_MODE;
        d().curLayout = d().prevLayout = 1;
        xtAbortOnFailure(d().select_IBS(1));
        aciGame.dialogueEvent = [](int code) { handled.push_back(code); };
        aciGame.shopEvent = [](int code) { handled.push_back(code); };
        iGameMapPtr = &view;
    }
    void TearDown() override {
        iGameMapPtr = nullptr;
        xgrMouse.promptList = nullptr;
        aciFreeScript();
    }
    actIntDispatcher& d() { return *aciCurrentDispatcher; }
    fixtures::TempDir dir;
    fixtures::ScopedChdir cwd{dir.path()};
    fixtures::MemoryFrame frame{800, 600, 0};
    iGameMap view;
};

TEST_F(AciEvents, FiftyPostsAreHandledInOrderAtTheNextPass) {
    const aciEventCode codes[4] = {ACI_EVENT_DIALOGUE_NEXT, ACI_EVENT_SHOP_PREV, ACI_EVENT_DIALOGUE_BLOCK_TEXT,
                                   ACI_EVENT_SHOP_NEXT};  // 41, 33, 60, 34
    std::vector<int> posted;
    for (int i = 0; i < 50; ++i) {
        const aciEventCode code = codes[(i * 7 / 3) % 4];
        posted.push_back(code);
        aciSendEventValue(code, i);
    }
    EXPECT_EQ(aciEvents.count, 50);
    EXPECT_TRUE(handled.empty());
    d().handle_events();
    EXPECT_EQ(handled, posted);
    EXPECT_EQ(aciEvents.count, 0);
    // The indexes went round once: the ring takes fifty again.
    for (int i = 0; i < 50; ++i)
        aciSendEventValue(ACI_EVENT_DIALOGUE_NEXT, 0);
    d().handle_events();
    EXPECT_EQ(handled.size(), 100u);
}

TEST_F(AciEvents, TheFiftyFirstPendingEventIsFatal) {
    const fixtures::ChildResult r = fixtures::runInChild(
        [] {
            for (int i = 0; i < 50; ++i)
                aciSendEventValue(ACI_EVENT_DIALOGUE_NEXT, 0);
            std::printf("FIFTY\n");
            std::fflush(stdout);
            aciSendEventValue(ACI_EVENT_DIALOGUE_NEXT, 0);
        },
        dir.path());
    EXPECT_NE(r.out.find("FIFTY"), std::string::npos);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.log.find("Abbort: Event buffer overflow... code:1 val:-1"), std::string::npos) << r.log;
}

TEST_F(AciEvents, ModeSwitchesWaitForThePassAndEighteenWithTheCurrentModeChangesNothing) {
    // 18 with the current mode (info): taken, nothing switched, the guard cleared.
    aciSendEventValue(ACI_EVENT_SET_MODE, ACI_INFO_MODE);
    EXPECT_EQ(d().flags & ACI_MODE_SWITCH, ACI_MODE_SWITCH);
    aciSendEventValue(ACI_EVENT_TOGGLE_MODE, 0);  // dropped: a switch is pending
    EXPECT_EQ(aciEvents.count, 1);
    d().handle_events();
    EXPECT_EQ(d().mode, ACI_INFO_MODE);
    EXPECT_EQ(d().flags & ACI_MODE_SWITCH, 0u);
    // Later 17 and 18 are accepted again: 17 switches to inventory, a second 17 before the pass is dropped.
    aciSendEventValue(ACI_EVENT_TOGGLE_MODE, 0);
    aciSendEventValue(ACI_EVENT_TOGGLE_MODE, 0);
    EXPECT_EQ(aciEvents.count, 1);
    d().handle_events();
    EXPECT_EQ(d().mode, ACI_INVENTORY_MODE);
    EXPECT_EQ(d().curLayout, ACI_INVENTORY_LAYOUT);
    aciSendEventValue(ACI_EVENT_SET_MODE, ACI_INFO_MODE);
    EXPECT_EQ(aciEvents.count, 1);
    d().handle_events();
    EXPECT_EQ(d().mode, ACI_INFO_MODE);
    EXPECT_EQ(d().curLayout, 1);
}

TEST_F(AciEvents, AnEventPostedByAHandlerRunsInTheSamePassAfterThePendingOnes) {
    aciGame.dialogueEvent = [](int code) {
        handled.push_back(code);
        if (code == 41)
            aciSendEventValue(ACI_EVENT_DIALOGUE_MENUS, 0);
    };
    aciSendEventValue(ACI_EVENT_DIALOGUE_NEXT, 0);
    aciSendEventValue(ACI_EVENT_SHOP_PREV, 0);
    d().handle_events();
    EXPECT_EQ(handled, (std::vector<int>{41, 33, 43}));
    EXPECT_EQ(aciEvents.count, 0);
    // The chat's close request of the pre-steps becomes event 64 in the same pass.
    d().flags |= ACI_OVERLAY | ACI_OVERLAY_INPUT | ACI_CHAT;
    ichat_close_request = 1;
    d().handle_events();
    EXPECT_EQ(ichat_close_request, 0);
    EXPECT_EQ(d().flags & (ACI_OVERLAY | ACI_OVERLAY_INPUT | ACI_CHAT), 0u);
}

TEST_F(AciEvents, TwentyOneWithTheOverlayOpenClosesItAndHidesTheTextPanel) {
    d().flags |= ACI_OVERLAY | ACI_TEXT_PANEL | ACI_DRAWN;
    xgrMouse.hide();
    view.left = view.top = -77;
    aciSendEventValue(ACI_EVENT_TOGGLE_OVERLAY, 0);
    d().handle_events();
    EXPECT_EQ(d().flags & (ACI_OVERLAY | ACI_TEXT_PANEL | ACI_DRAWN), 0u);
    EXPECT_EQ(xgrMouse.promptList, &d().infPrompts);
    EXPECT_NE(xgrMouse.flags & XGR_MOUSE_VISIBLE, 0);
    // The view is back in layout 1's view rectangle (0, 0, 600, 480).
    EXPECT_EQ(view.xside, 300);
    EXPECT_EQ(view.yside, 240);
    EXPECT_EQ(view.left, 0);
    // 21 again opens it over the whole screen, the mouse hidden, no prompts.
    aciSendEventValue(ACI_EVENT_TOGGLE_OVERLAY, 0);
    d().handle_events();
    EXPECT_EQ(d().flags & ACI_OVERLAY, ACI_OVERLAY);
    EXPECT_EQ(view.xside, 400);
    EXPECT_EQ(view.yside, 300);
    EXPECT_EQ(xgrMouse.promptList, nullptr);
    EXPECT_EQ(xgrMouse.flags & XGR_MOUSE_VISIBLE, 0);
}

TEST_F(AciEvents, TwelveWithTheOverlayOpenDoesNotMoveTheViewAgain) {
    d().flags |= ACI_OVERLAY;
    view.left = view.top = -77;
    view.xside = 5;
    aciSendEventValue(ACI_EVENT_SHOW_TEXT_PANEL, 0);
    d().handle_events();
    EXPECT_EQ(view.left, -77);
    EXPECT_EQ(view.xside, 5);
    EXPECT_EQ(d().flags & ACI_TEXT_PANEL, ACI_TEXT_PANEL);
    EXPECT_EQ(d().textPanel.colour, 0x200A5);
    // Closed overlay: 56 opens it over the whole screen.
    d().flags &= ~(ACI_OVERLAY | ACI_TEXT_PANEL);
    aciSendEventValue(ACI_EVENT_SHOW_TEXT_PANEL_2, 0);
    d().handle_events();
    EXPECT_EQ(view.left, 0);
    EXPECT_EQ(view.xside, 400);
    // 13 hides the panel and closes the overlay; 10 while open only sets the input bit.
    aciSendEventValue(ACI_EVENT_HIDE_TEXT_PANEL, 0);
    d().handle_events();
    EXPECT_EQ(d().flags & (ACI_OVERLAY | ACI_TEXT_PANEL), 0u);
    d().flags |= ACI_OVERLAY;
    view.left = -77;
    aciSendEventValue(ACI_EVENT_OPEN_INPUT_OVERLAY, 0);
    d().handle_events();
    EXPECT_EQ(view.left, -77);
    EXPECT_EQ(d().flags & ACI_OVERLAY_INPUT, ACI_OVERLAY_INPUT);
}

TEST_F(AciEvents, HidingTheTextPanelStartsItsNextShowingOnTheFirstPageUnrevealed) {
    for (aciEventCode code : {ACI_EVENT_HIDE_TEXT_PANEL, ACI_EVENT_HIDE_TEXT_PANEL_2}) {  // 13, 57
        d().flags |= ACI_OVERLAY | ACI_TEXT_PANEL;
        d().textPanel.pageIndex = 3;
        d().textPanel.revealed = 5;
        aciSendEventValue(code, 0);
        d().handle_events();
        EXPECT_EQ(d().textPanel.pageIndex, 0) << code;
        EXPECT_EQ(d().textPanel.revealed, 0) << code;
        EXPECT_EQ(d().flags & (ACI_OVERLAY | ACI_TEXT_PANEL), 0u) << code;
    }
}

TEST_F(AciEvents, CodesTheTableDoesNotListAreConsumedWithoutEffect) {
    d().flags |= ACI_DRAWN;
    const uint32_t before = d().flags;
    // Codes without a name, as a script may post them.
    for (int code : {0, 3, 4, 5, 6, 7, 8, 14, 15, 16, 42, 47, 68, 1000, -5})
        aciSendEventValue(static_cast<aciEventCode>(code), 3);
    d().handle_events();
    EXPECT_EQ(aciEvents.count, 0);
    EXPECT_EQ(d().flags, before);
    EXPECT_TRUE(handled.empty());
    EXPECT_EQ(d().mode, ACI_INFO_MODE);
}

TEST_F(AciEvents, TheSwitchesRequestsAndLayoutsOfTheTable) {
    struct Case {
        aciEventCode code;
        int value;
        int32_t* global;
        int expected;
    } cases[] = {{ACI_EVENT_TOGGLE_ITEM_PICKUP, 0, &aciPickupItems, 0},  // 37
                 {ACI_EVENT_TOGGLE_ITEM_PICKUP, 0, &aciPickupItems, 1},
                 {ACI_EVENT_TOGGLE_WEAPON_PICKUP, 0, &aciPickupWeapons, 0},  // 38
                 {ACI_EVENT_DEVICE_REQUEST_A, 4, &playerDeviceRequestA, 4},  // 58
                 {ACI_EVENT_DEVICE_REQUEST_B, 7, &playerDeviceRequestB, 7}};  // 59
    for (const Case& c : cases) {
        aciSendEventValue(c.code, c.value);
        d().handle_events();
        EXPECT_EQ(*c.global, c.expected) << c.code;
    }
    // 20: the layout of the value; the same id again changes nothing.
    aciSendEventValue(ACI_EVENT_SET_LAYOUT, 2);
    d().handle_events();
    EXPECT_EQ(d().curLayout, 2);
    EXPECT_EQ(d().prevLayout, 1);
    aciSendEventValue(ACI_EVENT_SET_LAYOUT, 2);
    d().handle_events();
    EXPECT_EQ(d().prevLayout, 1);
    // 22 and 23: the trade screen bit; 26 the fade-in; 29 the whole panel again.
    d().flags |= ACI_DRAWN;
    aciSendEventValue(ACI_EVENT_TRADE_ON, 0);
    aciSendEventValue(ACI_EVENT_FADE_IN, 0);
    aciSendEventValue(ACI_EVENT_REDRAW, 0);
    d().handle_events();
    EXPECT_EQ(d().flags & (ACI_TRADE | ACI_FADE_IN | ACI_DRAWN), ACI_TRADE | ACI_FADE_IN);
    aciSendEventValue(ACI_EVENT_TRADE_OFF, 0);
    d().handle_events();
    EXPECT_EQ(d().flags & ACI_TRADE, 0u);
    // 54 without a world map does nothing.
    aciSendEventValue(ACI_EVENT_WORLD_JUMP, 1);
    d().handle_events();
    EXPECT_EQ(aciWorldJumpRequest, -1);
    EXPECT_EQ(d().flags & ACI_OVERLAY, 0u);
    // With the map, its value names one of the 13 map entries (0 to 12): 13 is none of them, 12 the last.
    d().worldMap = std::make_unique<aciWorldMap>();
    for (int i = 0; i < ACI_WORLD_MAX; ++i) {
        auto* e = new aciWorldData;
        e->id = i;
        e->world = 100 + i;
        d().worldMap->add(e);
        d().worldMap->byIndex[i] = e;
    }
    aciSendEventValue(ACI_EVENT_WORLD_JUMP, 13);
    d().handle_events();
    EXPECT_EQ(aciWorldJumpRequest, -1);
    EXPECT_EQ(d().flags & ACI_OVERLAY, 0u);
    aciSendEventValue(ACI_EVENT_WORLD_JUMP, 12);
    d().handle_events();
    EXPECT_EQ(aciWorldJumpRequest, 112);
}

TEST_F(AciEvents, NineteenTogglesTheMenuOfItsTypeAndABadTypeIsFatal) {
    fixtures::MenuSpec s;
    s.type = 5;
    s.sizeX = 100;
    s.sizeY = 60;
    s.curFunction = 2;
    s.entries = {{.text = "A", .function = 1}, {.text = "B", .function = 2}};
    fncMenu* m = fixtures::buildMenu(s);
    d().fncMenus.link(m);
    aciSendEventValue(ACI_EVENT_SHOW_MENU, 5);
    d().handle_events();
    EXPECT_EQ(m->flags & (FM_OPEN | FM_REDRAW), FM_OPEN | FM_REDRAW);
    ASSERT_NE(m->curItem, nullptr);
    EXPECT_EQ(m->curItem->function, 2);
    EXPECT_EQ(m->firstItem, m->oldest());
    aciSendEventValue(ACI_EVENT_SHOW_MENU, 5);
    d().handle_events();
    EXPECT_EQ(m->flags & FM_OPEN, 0);
    const fixtures::ChildResult r = fixtures::runInChild(
        [] {
            aciSendEventValue(ACI_EVENT_SHOW_MENU, 6);
            aciCurrentDispatcher->handle_events();
        },
        dir.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.log.find("Abbort: Bad event data... code:1 val:-1"), std::string::npos) << r.log;
}

TEST_F(AciEvents, ThePassCountsTheOccupiedCellsOfTheHold) {
    aciCellSize = 20;
    d().curMatrix = matrixOf({"1111", "1110"});
    invItem* it = itemOf(0, {{0, 0}, {1, 0}});
    ASSERT_EQ(d().curMatrix->put(0, 1, it, 0), 1);
    d().handle_events();
    EXPECT_EQ(aciOccupiedCells, 2);
    EXPECT_EQ(aciMatrixCapacity, 7);
}

}  // namespace

// 46 uses the item and 65 describes it: each reaches the game as its own item code with the event's item.
TEST_F(AciEvents, UseAndDescribeReachTheGameAsTheirOwnItemCodes) {
    static std::vector<std::pair<int, const void*>> calls;
    calls.clear();
    aciGame.playerItemEvent = [](int code, StuffObject* item, int) { calls.push_back({code, item}); };
    alignas(16) static unsigned char token[16];
    auto* item = reinterpret_cast<StuffObject*>(token);  // only passed on, never read
    aciSendEvent(ACI_EVENT_USE_ITEM, item);
    aciSendEvent(ACI_EVENT_DESCRIBE_ITEM, item);
    d().handle_events();
    const std::vector<std::pair<int, const void*>> expected = {{4, token}, {14, token}};
    EXPECT_EQ(calls, expected);
}
