// The menus' cursor operations and mouse callbacks: hot spots, the dispatcher's flags, the held buttons, the
// brush flag and the forwarding to the interface in a town.
#include <gtest/gtest.h>

#include <vector>

#include "interface/aci_cursors.h"
#include "interface/aci_dispatcher.h"
#include "interface/interface_state.h"
#include "lib/dozuve/xgraph.h"
#include "lib/dozuve/xmouse.h"
#include "menus/iscreen_events.h"
#include "menus/iscreen_mouse.h"
#include "menus/iscreen_game.h"
#include "menus/menus_state.h"

namespace {

// The interface dispatcher the mouse callbacks report to while a test makes it current (kept for the whole run).
actIntDispatcher* const testDispatcher = new actIntDispatcher;

// Arguments of the brush hook in call order. It stands outside the fixture because the lambda that
// fills it captures nothing; SetUp empties it, so a test sees its own calls only.
std::vector<int> brushCalls;

// Gives each test a known menu cursor, a fresh menu dispatcher and a recording brush hook. The
// mouse, the dispatcher pointer and the town flag are globals that outlive a test, so TearDown
// unhooks the callbacks and clears the flag for the next one.
class MenuMouse : public testing::Test {
protected:
    // The cursor refers to this buffer, so the tests recognise it by address, not by its contents.
    std::vector<uint8_t> pixels = std::vector<uint8_t>(10 * 6 * 4, 3);  // 10 x 6, four frames
    iScreenDispatcher* disp = nullptr;

    void SetUp() override {
        brushCalls.clear();
        aciMenuCursor = aciCursor{10, 6, 4, pixels.data()};
        aciSetCursorS();
        disp = iscreen_dispatcher = new iScreenDispatcher;
        iscreen_calls.setBrushFlag = [](int on) { brushCalls.push_back(on); };
    }
    void TearDown() override {
        xgrMouse.set_press_handler(1, nullptr);
        xgrMouse.set_unpress_handler(1, nullptr);
        xgrMouse.set_press_handler(2, nullptr);
        xgrMouse.set_unpress_handler(2, nullptr);
        xgrMouse.moveHandler = nullptr;
        // The mouse may still point into pixels or a test's own item image, both gone after the
        // test.
        xgrMouse.set_cursor(0, 0, 1, nullptr);
        iscreen_in_town = 0;
    }
};

TEST_F(MenuMouse, TheInitialCursorStandsAtTheCentreWithItsHotSpotAtTheTopMiddle) {
    // Stale held buttons and a running animation are set first, so the zeros checked below prove
    // that the call resets them.
    iscreen_left_held = iscreen_right_held = 1;
    xgrMouse.set_animation(0, 3, 1, 1);
    iscreen_init_cursor();
    EXPECT_EQ(xgrMouse.x, XGR_ScreenWidth / 2);
    EXPECT_EQ(xgrMouse.y, XGR_ScreenHeight / 2);
    EXPECT_EQ(xgrMouse.w, 10);
    EXPECT_EQ(xgrMouse.frameCount, 4);
    EXPECT_EQ(xgrMouse.frames, pixels.data());
    // Half the width of 10, with the row left at the top.
    EXPECT_EQ(xgrMouse.hotX, 5);
    EXPECT_EQ(xgrMouse.hotY, 0);
    EXPECT_EQ(xgrMouse.animMode, 0);
    EXPECT_EQ(iscreen_left_held, 0);
    EXPECT_EQ(iscreen_right_held, 0);
}

TEST_F(MenuMouse, AnItemsCursorIsCentredAndTheDefaultComesBack) {
    const std::vector<uint8_t> item(8 * 12, 9);
    // An item is held by its middle: 8 x 12 gives (4, 6), unlike the menu cursor's (5, 0).
    iscreen_set_cursor(item.data(), 8, 12);
    EXPECT_EQ(xgrMouse.frames, item.data());
    EXPECT_EQ(xgrMouse.frameCount, 1);
    EXPECT_EQ(xgrMouse.hotX, 4);
    EXPECT_EQ(xgrMouse.hotY, 6);
    iscreen_default_cursor();
    EXPECT_EQ(xgrMouse.frames, pixels.data());
    EXPECT_EQ(xgrMouse.hotX, 5);
    EXPECT_EQ(xgrMouse.hotY, 0);
    // With no cursor loaded the built-in arrow stands in.
    aciDefaultCursor = aciCursor{};
    iscreen_default_cursor();
    EXPECT_EQ(xgrMouse.frames, xgrDefaultCursor());
    EXPECT_EQ(xgrMouse.hotX, 6);
}

TEST_F(MenuMouse, TheCallbacksSetTheDispatchersFlagsHeldButtonsAndTheBrush) {
    // This dispatcher is shared by the whole run, so flags left by another test would spoil the
    // last check.
    testDispatcher->flags = 0;
    iscreen_set_mouse_handlers();
    xgrMouse.press(1, 0, 100, 50);  // the handlers get the position plus the hot spot (5, 0)
    EXPECT_EQ(disp->flags, ISCR_D_LEFT);
    EXPECT_EQ(iscreen_mouse_x, 105);
    EXPECT_EQ(iscreen_left_held, 1);
    EXPECT_EQ(xgrMouse.stopFrame, 1);
    EXPECT_EQ(xgrMouse.animMode, 1);
    xgrMouse.press(2, 0, 10, 20);
    // Flags add up: nothing here clears the left press before the right one arrives.
    EXPECT_EQ(disp->flags, ISCR_D_LEFT | ISCR_D_RIGHT);
    EXPECT_EQ(iscreen_right_held, 1);
    xgrMouse.animation_step();
    xgrMouse.unpress(1, 0, 60, 70);
    EXPECT_EQ(iscreen_left_held, 0);
    EXPECT_EQ(iscreen_mouse_x, 65);
    EXPECT_EQ(iscreen_mouse_y, 70);
    // The press aimed at frame 1; the release runs on to 3, the last of the four frames.
    EXPECT_EQ(xgrMouse.stopFrame, 3);
    xgrMouse.unpress(2, 0, 60, 70);
    EXPECT_EQ(iscreen_right_held, 0);
    EXPECT_EQ(brushCalls, (std::vector<int>{1, 0}));  // the left button only
    // A move keeps the last position as the previous one.
    xgrMouse.move(0, 200, 300);
    EXPECT_EQ(disp->flags, ISCR_D_LEFT | ISCR_D_RIGHT | ISCR_D_MOVED);
    // The previous position is that of the releases, 60 + 5 = 65, not that of either press.
    EXPECT_EQ(iscreen_prev_mouse_x, 65);
    EXPECT_EQ(iscreen_prev_mouse_y, 70);
    EXPECT_EQ(iscreen_mouse_x, 205);
    EXPECT_EQ(iscreen_mouse_y, 300);
    // Outside a town the interface hears nothing.
    EXPECT_EQ(testDispatcher->flags, 0u);
}

TEST_F(MenuMouse, InATownTheInterfaceHearsTheMouseToo) {
    iscreen_in_town = 1;
    testDispatcher->flags = 0;
    aciCurrentDispatcher = testDispatcher;
    // Called directly and not through xgrMouse, so no hot spot is added and x stays 40.
    iscreen_button1_press(0, 40, 50);
    EXPECT_EQ(testDispatcher->flags, ACI_LEFT_PRESS);
    EXPECT_EQ(aciButton1Held, 1);
    iscreen_mouse_move(0, 41, 51);
    EXPECT_EQ(testDispatcher->flags, ACI_LEFT_PRESS | ACI_MOUSE_MOVED);
    iscreen_button1_release(0, 42, 52);
    EXPECT_EQ(aciButton1Held, 0);
    iscreen_button2_press(0, 43, 53);
    EXPECT_EQ(aciButton2Held, 1);
    iscreen_button2_release(0, 43, 53);
    EXPECT_EQ(aciButton2Held, 0);
    // Only the move stores a previous position: it saved the press's 40 before taking 41, and the
    // later buttons at 42 and 43 left it alone.
    EXPECT_EQ(iscreen_prev_mouse_x, 40);
}

TEST_F(MenuMouse, WithoutAMenuDispatcherOnlyThePositionIsKept) {
    // The pointer must be null as well as deleted, since the callback can only recognise a missing
    // dispatcher by that.
    delete iscreen_dispatcher;
    iscreen_dispatcher = nullptr;
    iscreen_button1_press(0, 7, 8);
    EXPECT_EQ(iscreen_mouse_x, 7);
    // The held state is kept without a dispatcher too.
    EXPECT_EQ(iscreen_left_held, 1);
}

TEST_F(MenuMouse, ThePaletteReadGivesTheScreensPalette) {
    unsigned char pal[768] = {};
    // Of the 256 three-byte entries, byte 5 is the last of entry 1 (1 * 3 + 2) and byte 767 the
    // last of all, so a short copy would show.
    pal[5] = 33;
    pal[767] = 12;
    xgrScreen.setpal(pal, 0, 256);
    unsigned char out[768] = {};
    iscreen_get_palette(out);
    EXPECT_EQ(out[5], 33);
    EXPECT_EQ(out[767], 12);
}

}  // namespace
