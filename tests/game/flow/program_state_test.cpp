// Tests of the program reset: every layer back to a fresh program's state, and every test starting from it.
#include "game/flow/program_state.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/current_world.h"
#include "core/edition.h"
#include "core/game_random.h"
#include "interface/aci_ml.h"
#include "lib/dozuve/xfont.h"
#include "lib/dozuve/xgraph.h"
#include "lib/dozuve/xmouse.h"
#include "lib/joystick/xjoystick.h"
#include "lib/socket/xsocket.h"
#include "lib/zurur/xevent.h"
#include "lib/zurur/xplatform.h"
#include "lib/zurur/xrto.h"
#include "network/net_buffers.h"
#include "network/net_chat.h"
#include "network/net_clock.h"
#include "network/net_statistics.h"
#include "terrain/palette.h"
#include "terrain/terrain_marks.h"
#include "units/ai_contact_index.h"
#include "units/track_network.h"
#include "units/unit_sight_grid.h"
#include "units/unit_net.h"
#include "universe/diagen_model.h"
#include "universe/diagen_query.h"

namespace {

void quietText(int, int, int, const char*, int, int, int, int) {}
int zeroWidth(const char*, int, int) { return 0; }
void noEvent(SDL_Event*) {}
int noKey(int) { return 0; }
void noStep() {}
int stoppedClock() { return 7; }
int noHostName(char*, int) { return 0; }
void noMouse(int, int, int) {}
int noSend(XSocket&, const void*, int) { return 0; }
int32_t frameSeven() { return 7; }
int64_t calendarSeven() { return 7; }
void noCommand(int) {}

TEST(ProgramState, TheBaseLibraryReturnsToItsStartValues) {
    XGR_InitFonts();
    ASSERT_EQ(xgrFonts[0].sy, 16);
    XGR_SetPromptOutput(quietText);
    XGR_SetPromptTextWidth(zeroWidth);
    XGR_SetPromptTextHeight(zeroWidth);
    XGR_FullScreen = 1;
    xgrMouse.set_press_handler(0, noMouse);
    xgrMouse.promptColor = 12;
    xt_add_event_handler(noEvent, 901);
    xt_set_key_handlers(noKey, noKey);
    xt_add_quant_function(noStep, 901);
    xt_add_exit_function(noStep, 901);
    rto_table_create(4);
    xtTicksFunction = stoppedClock;
    xtPresentFunction = noStep;
    xtFrameRatio = 2.5;
    JoystickDirectionButton = 3;
    ping_count = 4;
    ping_total = 100;
    ping_average = 25;
    XSocketHostName = noHostName;

    programStateReset();

    // Fonts: not made until the next text call, which makes them again.
    EXPECT_EQ(xgrFonts[0].sy, 0);
    EXPECT_EQ(xgrFonts[0].data, nullptr);
    EXPECT_EQ(XGR_TextLineWidth("W", 0, 0) > 0, true);
    EXPECT_EQ(xgrFonts[0].sy, 16);
    // Prompt output, full-screen flag, cursor.
    EXPECT_EQ(xgrPromptOutput, &XGR_OutText);
    EXPECT_EQ(xgrPromptTextWidth, &XGR_TextWidth);
    EXPECT_EQ(xgrPromptTextHeight, &XGR_TextHeight);
    EXPECT_EQ(XGR_FullScreen, 0);
    EXPECT_EQ(xgrMouse.pressHandler[0], nullptr);
    EXPECT_EQ(xgrMouse.promptColor, 255);
    EXPECT_EQ(xgrMouse.flags, 0);
    // The pump, the function lists, the clock hooks.
    EXPECT_EQ(xtEventHandlers.count, 0);
    EXPECT_EQ(xtEventHandlers.first, nullptr);
    EXPECT_EQ(xtPressHandler, nullptr);
    EXPECT_EQ(xtUnpressHandler, nullptr);
    EXPECT_EQ(xtQuantFunctions.count, 0);
    EXPECT_EQ(xtExitFunctions.count, 0);
    EXPECT_EQ(xtRuntimeObjects, nullptr);
    EXPECT_NE(xtTicksFunction, &stoppedClock);
    EXPECT_EQ(xtPresentFunction, nullptr);
    EXPECT_EQ(xtFrameRatio, 1.0);
    // Joystick and request timer.
    EXPECT_EQ(JoystickDirectionButton, 258);
    EXPECT_EQ(ping_count, 0);
    EXPECT_EQ(ping_total, 0);
    EXPECT_EQ(ping_average, 0);
    EXPECT_EQ(XSocketHostName, &xt_host_name);
}

TEST(ProgramState, TheLayersAboveReturnToTheirStartValues) {
    CurrentWorld = 2;
    gameRandomState = 5;
    programStateReset();
    EXPECT_EQ(CurrentWorld, 0);
    EXPECT_EQ(gameRandomState, 83u);
}

// The C library's generator, from which the dialogue's random conditions draw: a test that talked in a town drew
// from it, and a game started after the reset (a child process made from this one) draws what a fresh process
// draws. glibc's first draw after start-up (seed 1) is 1804289383, its second 846930886.
TEST(ProgramState, TheCLibrarysGeneratorStartsAgainAsAtStartUp) {
    std::srand(99);
    (void)std::rand();
    programStateReset();
    EXPECT_EQ(std::rand(), 1804289383);
    EXPECT_EQ(std::rand(), 846930886);
}

TEST(ProgramState, WhatTheFixturesSetAboveTheBaseLibraryReturnsToItsStartValues) {
    // The screen's size and clip (no screen is open here).
    XGR_ScreenWidth = 8;
    XGR_ScreenHeight = 6;
    xgrScreen.xsize = 8;
    xgrScreen.ysize = 6;
    xgrScreen.set_clip(1, 1, 5, 5);
    xgrWindowDirectOn = false;
    // The network's hooks, the statistics clock, the contact index switch.
    netSendFunction = noSend;
    netClockFunction = stoppedClock;
    netFrameFunction = frameSeven;
    netChatBeepFunction = noStep;
    netStatClock = calendarSeven;
    aiContactIndexOn = false;
    aiContactGridOn = false;
    trackWayPendingOn = false;
    unitSightFrame = 9;
    // The dialogue.
    DiagenDispatcher dialogue;
    diagenDispatcher = &dialogue;
    dgLanguage = 1 - gameEdition.russian;
    dgRandom = [] { return 0; };
    dgInterfaceCommand = noCommand;
    dgAborted = bStatus = dgRoomCounter = diagenTalkEnded = 1;
    // The marks' pictures and letters, the palette transform.
    MoleImages.width = MoleImages.height = MoleImages.frameCount = 1;
    MoleImages.frames.assign(1, 4);
    SignFont.count = 1;
    SignFont.letters.resize(1);
    PaletteTransform transform;
    paletteTransform = &transform;

    programStateReset();

    EXPECT_EQ(XGR_ScreenWidth, 0);
    EXPECT_EQ(XGR_ScreenHeight, 0);
    EXPECT_EQ(xgrScreen.xsize, 0);
    EXPECT_EQ(xgrScreen.ysize, 0);
    EXPECT_EQ(xgrScreen.clipLeft, 0);
    EXPECT_EQ(xgrScreen.clipTop, 0);
    EXPECT_EQ(xgrScreen.clipRight, 0);
    EXPECT_EQ(xgrScreen.clipBottom, 0);
    EXPECT_TRUE(xgrWindowDirectOn);
    EXPECT_NE(netSendFunction, &noSend);
    EXPECT_EQ(netClockFunction, &net_process_clock);
    EXPECT_EQ(netFrameFunction(), 0);
    EXPECT_EQ(netChatBeepFunction, nullptr);
    EXPECT_NE(netStatClock, &calendarSeven);
    EXPECT_TRUE(aiContactIndexOn);
    EXPECT_TRUE(aiContactGridOn);
    EXPECT_TRUE(trackWayPendingOn);
    EXPECT_EQ(unitSightFrame, 0u);
    EXPECT_EQ(diagenDispatcher, nullptr);
    EXPECT_EQ(dgLanguage, gameEdition.russian);
    EXPECT_EQ(dgRandom, &std::rand);
    EXPECT_EQ(dgInterfaceCommand, &aciML_Command);
    EXPECT_EQ(dgAborted, 0);
    EXPECT_EQ(bStatus, 0);
    EXPECT_EQ(dgRoomCounter, 0);
    EXPECT_EQ(diagenTalkEnded, 0);
    EXPECT_EQ(MoleImages.frameCount, 0);
    EXPECT_TRUE(MoleImages.frames.empty());
    EXPECT_EQ(SignFont.count, 0);
    EXPECT_TRUE(SignFont.letters.empty());
    EXPECT_EQ(paletteTransform, nullptr);
}

// Each of the two finds the start values and leaves others behind: whichever runs second sees the first's unless
// the test program puts the state back before every test.
class EveryTest : public ::testing::TestWithParam<int> {};

TEST_P(EveryTest, StartsFromAFreshProgram) {
    EXPECT_EQ(XGR_FullScreen, 0);
    EXPECT_EQ(xgrPromptOutput, &XGR_OutText);
    EXPECT_EQ(xtEventHandlers.count, 0);
    EXPECT_EQ(CurrentWorld, 0);
    XGR_FullScreen = 1;
    XGR_SetPromptOutput(quietText);
    xt_add_event_handler(noEvent, 902);
    CurrentWorld = 3;
}

INSTANTIATE_TEST_SUITE_P(TwoTests, EveryTest, ::testing::Values(1, 2));

}  // namespace
