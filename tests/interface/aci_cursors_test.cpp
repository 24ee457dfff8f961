// The interface's cursor pictures and its five mouse callbacks: what they record and the cursor animation they
// start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/aci_picture_writer.h"
#include "fixtures/sample_cursors.h"
#include "fixtures/tempdir.h"
#include "interface/aci_cursors.h"
#include "interface/aci_dispatcher.h"
#include "interface/interface_state.h"
#include "lib/dozuve/xmouse.h"
#include "menus/iscreen_mouse.h"
#include "menus/menus_state.h"

namespace {

// The interface dispatcher the mouse callbacks report to while a test makes it current (kept for the whole run).
actIntDispatcher* const testDispatcher = new actIntDispatcher;

class Cursors : public testing::Test {
protected:
    fixtures::TempDir dir;
    fixtures::ScopedChdir here{dir.path()};
    std::vector<uint8_t> four = std::vector<uint8_t>(4 * 3 * 4, 7);  // 4 x 3, four frames
    std::vector<uint8_t> one = std::vector<uint8_t>(4 * 3, 7);

    void SetUp() override {
        xgrMouse.set_cursor(4, 3, 4, four.data());
    }
    void TearDown() override {
        xgrMouse.set_press_handler(1, nullptr);
        xgrMouse.set_unpress_handler(1, nullptr);
        xgrMouse.set_press_handler(2, nullptr);
        xgrMouse.set_unpress_handler(2, nullptr);
        xgrMouse.moveHandler = nullptr;
        xgrMouse.set_cursor(0, 0, 1, nullptr);
    }
    static void writeCursors(const std::vector<uint8_t>& interfaceFile, const std::vector<uint8_t>& menuFile) {
        fixtures::makeDirs("resource/actint/800x600");
        fixtures::makeDirs("resource/iscreen");
        fixtures::writeFile("resource/actint/800x600/mouse.bml", interfaceFile);
        fixtures::writeFile("resource/iscreen/mouse.bml", menuFile);
    }
};

TEST_F(Cursors, BothSampleCursorsAreReadAndEitherBecomesTheDefault) {
    writeCursors(fixtures::sampleInterfaceCursor(), fixtures::sampleMenuCursor());
    ASSERT_TRUE(aciInitCursors().ok());
    EXPECT_EQ(aciInterfaceCursor.width, 16);
    EXPECT_EQ(aciInterfaceCursor.height, 20);
    EXPECT_EQ(aciInterfaceCursor.frames, 3);
    EXPECT_EQ(aciMenuCursor.frames, 4);
    // The arrow's tip: top row, columns 7 and 8, outline colour 2; frame 1 of the menu cursor is filled gold (entry
    // 250 of the menu and town palettes).
    EXPECT_EQ(aciMenuCursor.pixels[7], 2);
    EXPECT_EQ(aciMenuCursor.pixels[6], 0);
    EXPECT_EQ(aciMenuCursor.pixels[16 * 20 + 16 + 7], 250);
    EXPECT_EQ(aciDefaultCursor.pixels, nullptr);
    aciSetCursorS();
    EXPECT_EQ(aciDefaultCursor.pixels, aciMenuCursor.pixels);
    EXPECT_EQ(aciDefaultCursor.frames, 4);
    aciSetCursorI();
    EXPECT_EQ(aciDefaultCursor.pixels, aciInterfaceCursor.pixels);
    EXPECT_EQ(aciDefaultCursor.frames, 3);
}

TEST_F(Cursors, AMissingOrDamagedCursorFileFails) {
    XLoadStatus s = aciInitCursors();
    EXPECT_STREQ(s.message, "CREATE/OPEN FAILURE");
    const std::vector<uint8_t> pixels(16, 1);
    struct Case {
        std::vector<uint8_t> file;
        const char* message;
    };
    const Case cases[] = {
        {fixtures::encodeBml(4, 4, 0, {}, false), "Bad picture file"},       // no frame to draw
        {fixtures::encodeBml(4, 4, 2, pixels, false), "Bad picture file"},   // one frame's pixels for two
        {fixtures::encodeBml(-4, 4, 1, pixels, false), "Bad picture file"},  // a negative width
    };
    for (const Case& c : cases) {
        interfaceStateReset();
        writeCursors(fixtures::sampleInterfaceCursor(), c.file);
        s = aciInitCursors();
        EXPECT_STREQ(s.message, c.message);
        EXPECT_EQ(s.subject, "resource/iscreen/mouse.bml");
    }
}

TEST_F(Cursors, APressWithTheInterfaceRecordsAndRunsToThePressedFrame) {
    testDispatcher->flags = 0;
    aciCurrentDispatcher = testDispatcher;
    aciRegisterMouseHandlers();
    xgrMouse.hotX = 2;
    xgrMouse.hotY = 0;
    // The mouse passes its position plus the hot spot.
    xgrMouse.press(1, 0, 100, 50);
    EXPECT_EQ(testDispatcher->flags, ACI_LEFT_PRESS);
    EXPECT_EQ(iscreen_mouse_x, 102);
    EXPECT_EQ(iscreen_mouse_y, 50);
    EXPECT_EQ(aciButton1Held, 1);
    EXPECT_EQ(xgrMouse.animMode, 1);
    EXPECT_EQ(xgrMouse.stopFrame, 1);
    xgrMouse.animation_step();
    EXPECT_EQ(xgrMouse.currentFrame, 1);
    EXPECT_EQ(xgrMouse.animMode, 0);  // it stops at the pressed frame

    xgrMouse.press(2, 0, 10, 20);
    EXPECT_EQ(testDispatcher->flags, ACI_LEFT_PRESS | ACI_RIGHT_PRESS);
    EXPECT_EQ(aciButton2Held, 1);
    xgrMouse.move(0, 30, 40);
    EXPECT_EQ(testDispatcher->flags, ACI_LEFT_PRESS | ACI_RIGHT_PRESS | ACI_MOUSE_MOVED);
    EXPECT_EQ(iscreen_mouse_x, 32);
    // The release runs on from the pressed frame to the last one (3).
    xgrMouse.unpress(1, 0, 60, 70);
    EXPECT_EQ(aciButton1Held, 0);
    EXPECT_EQ(aciButton2Held, 1);
    EXPECT_EQ(xgrMouse.stopFrame, 3);
    xgrMouse.animation_step();
    EXPECT_EQ(xgrMouse.currentFrame, 2);
    xgrMouse.animation_step();
    EXPECT_EQ(xgrMouse.currentFrame, 3);
    EXPECT_EQ(xgrMouse.animMode, 0);
    // Registering again clears the held flags.
    aciRegisterMouseHandlers();
    EXPECT_EQ(aciButton2Held, 0);
}

TEST_F(Cursors, AReleaseWithoutAPressRecordsAndAnimatesFromTheCurrentFrame) {
    xgrMouse.currentFrame = 2;
    aciMouseButton1Release(0, 30, 40);  // no interface yet: the release still works
    EXPECT_EQ(iscreen_mouse_x, 30);
    EXPECT_EQ(iscreen_mouse_y, 40);
    EXPECT_EQ(aciButton1Held, 0);
    EXPECT_EQ(xgrMouse.animMode, 1);
    xgrMouse.animation_step();
    EXPECT_EQ(xgrMouse.currentFrame, 3);
    EXPECT_EQ(xgrMouse.animMode, 0);
}

TEST_F(Cursors, APressBeforeTheInterfaceExistsChangesNothing) {
    testDispatcher->flags = 0;
    iscreen_mouse_x = 5;
    aciMouseButton1Press(0, 30, 40);
    aciMouseButton2Press(0, 30, 40);
    aciMouseMove(0, 30, 40);
    EXPECT_EQ(iscreen_mouse_x, 5);
    EXPECT_EQ(iscreen_mouse_y, 0);
    EXPECT_EQ(aciButton1Held, 0);
    EXPECT_EQ(aciButton2Held, 0);
    EXPECT_EQ(testDispatcher->flags, 0u);
    EXPECT_EQ(xgrMouse.animMode, 0);
}

TEST_F(Cursors, AOneFrameCursorsPressRunsOnButItsReleaseStopsAtFrameZero) {
    xgrMouse.set_cursor(4, 3, 1, one.data());
    testDispatcher->flags = 0;
    aciCurrentDispatcher = testDispatcher;
    aciMouseButton1Press(0, 1, 1);
    // Frame 1 is never reached: the animation wraps to 0 and keeps running.
    for (int i = 0; i < 3; ++i) {
        xgrMouse.animation_step();
        EXPECT_EQ(xgrMouse.currentFrame, 0);
        EXPECT_EQ(xgrMouse.animMode, 1);
    }
    aciMouseButton1Release(0, 1, 1);
    EXPECT_EQ(xgrMouse.stopFrame, 0);
    xgrMouse.animation_step();
    EXPECT_EQ(xgrMouse.currentFrame, 0);
    EXPECT_EQ(xgrMouse.animMode, 0);
}

}  // namespace
