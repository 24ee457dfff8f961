// Tests of the mouse cursor: built-in image, clamping, buttons and handlers, animation, events from the pump.
#include <gtest/gtest.h>

#include <vector>

#include "lib/dozuve/screen_env.h"

using dozuve_test::openScreen;

namespace {

// One recorded handler call. The equality lets a test compare the whole recorded list, order
// included, with the expected one.
struct Call {
    char kind;  // 'p' press, 'u' release, 'm' move
    int button, flags, x, y;
    bool operator==(const Call& o) const {
        return kind == o.kind && button == o.button && flags == o.flags && x == o.x && y == o.y;
    }
};
// The handlers are plain function pointers without a user argument, so they record into this
// shared list.
std::vector<Call> calls;

// A handler is not told which button it serves, so the number is a template argument and each
// button gets a function of its own.
template <int B>
void onPress(int f, int x, int y) { calls.push_back({'p', B, f, x, y}); }
template <int B>
void onRelease(int f, int x, int y) { calls.push_back({'u', B, f, x, y}); }
void onMove(int f, int x, int y) { calls.push_back({'m', 0, f, x, y}); }

class Mouse : public ::testing::Test {
protected:
    void SetUp() override {
        openScreen();
        // Events left by opening the window or by an earlier test would otherwise reach the
        // handlers at the next pump.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        xtMessageBuffer->clear();
        calls.clear();
        // The null image selects the built-in cursor. xgrMouse is shared by the tests, so its
        // handlers and prompt list are reset here as well.
        xgrMouse.init(100, 100, 0, 0, 1, nullptr);
        for (int b = 1; b <= 3; ++b) {
            xgrMouse.set_press_handler(b, nullptr);
            xgrMouse.set_unpress_handler(b, nullptr);
        }
        xgrMouse.moveHandler = nullptr;
        xgrMouse.promptList = nullptr;
    }
};

TEST_F(Mouse, BuiltInCursorIsTheTwelveByTwentyArrow) {
    EXPECT_EQ(xgrMouse.w, 12);
    EXPECT_EQ(xgrMouse.h, 20);
    EXPECT_EQ(xgrMouse.frameCount, 1);
    // The hot spot is the middle of the image: 12 / 2 and 20 / 2.
    EXPECT_EQ(xgrMouse.hotX, 6);
    EXPECT_EQ(xgrMouse.hotY, 10);
    EXPECT_EQ(xgrMouse.flags & (XGR_MOUSE_INIT | XGR_MOUSE_VISIBLE), XGR_MOUSE_INIT | XGR_MOUSE_VISIBLE);
    // Rows as the arrow is described: column ranges per row.
    struct Row { int row; std::vector<std::pair<int, int>> spans; };
    // Both ends of a span are included; row 11, for example, is set in columns 1 to 3 and 5 to 6,
    // with a gap at 4.
    std::vector<Row> rows = {{0, {}}, {19, {}}, {10, {{1, 6}}}, {11, {{1, 3}, {5, 6}}}, {12, {{1, 2}, {5, 6}}},
                             {13, {{1, 1}, {6, 7}}}, {14, {{6, 7}}}, {15, {{7, 8}}}, {16, {{7, 8}}},
                             {17, {{8, 9}}}, {18, {{8, 9}}}};
    // The upper part widens by one column per row: row 1 has column 1 alone, row 9 has columns 1
    // to 9.
    for (int r = 1; r <= 9; ++r)
        rows.push_back({r, {{1, r}}});
    const unsigned char* img = xgrDefaultCursor();
    for (const Row& r : rows)
        for (int c = 0; c < 12; ++c) {
            bool on = false;
            for (auto [a, b] : r.spans)
                on = on || (c >= a && c <= b);
            EXPECT_EQ(img[r.row * 12 + c], on ? 255 : 0) << r.row << "," << c;
        }
}

TEST_F(Mouse, PositionIsClamped) {
    struct Case { int x, y, ex, ey; };
    // The upper limits are 800 + 12 - 1 = 811 and 600 + 20 - 1 = 619, the screen size plus the
    // cursor size less one. Each limit is tried exactly and one beyond.
    const Case cases[] = {{-5, -1, 0, 0},       {400, 300, 400, 300}, {811, 619, 811, 619},
                          {812, 620, 811, 619}, {5000, 5000, 811, 619}};
    for (const Case& c : cases) {
        xgrMouse.set_position(c.x, c.y);
        EXPECT_EQ(xgrMouse.x, c.ex) << c.x;
        EXPECT_EQ(xgrMouse.y, c.ey) << c.y;
    }
    xgrMouse.set_position(10, 20);
    xgrMouse.set_position(30, 40);
    // Each set_position saves the position it replaces.
    EXPECT_EQ(xgrMouse.prevX, 10);
    EXPECT_EQ(xgrMouse.prevY, 20);
}

TEST_F(Mouse, HandlersGetThePositionPlusTheHotSpot) {
    xgrMouse.set_press_handler(1, onPress<1>);
    xgrMouse.set_unpress_handler(1, onRelease<1>);
    xgrMouse.press(1, 0, 100, 100);
    xgrMouse.unpress(1, 4, 100, 100);
    xgrMouse.press(2, 0, 100, 100);  // no handler for button 2: nothing
    xgrMouse.set_press_handler(4, onPress<4>);  // no such button: nothing changes
    xgrMouse.press(4, 0, 100, 100);
    xgrMouse.press(0, 0, 100, 100);
    // The handlers get 100 + 6 and 100 + 10, and the flags unchanged. The presses of buttons 2, 4
    // and 0 leave no record.
    const std::vector<Call> expected = {{'p', 1, 0, 106, 110}, {'u', 1, 4, 106, 110}};
    EXPECT_EQ(calls, expected);
}

// SDL numbers the middle button 2 and the right one 3, while the cursor uses 2 for right and 3 for
// middle, so the numbers cannot be passed straight through.
TEST_F(Mouse, PlatformButtonsMapToLeftRightMiddle) {
    xgrMouse.set_press_handler(1, onPress<1>);
    xgrMouse.set_press_handler(2, onPress<2>);
    xgrMouse.set_press_handler(3, onPress<3>);
    xgrMouse.set_unpress_handler(2, onRelease<2>);
    struct Case { Uint32 type; Uint8 button; Call expected; };
    const Case cases[] = {
        {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, {'p', 1, 0, 106, 110}},
        {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, {'p', 2, 0, 106, 110}},
        {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, {'p', 3, 0, 106, 110}},
        {SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, {'u', 2, 0, 106, 110}},
    };
    for (const Case& c : cases) {
        calls.clear();
        // The event's own coordinates stay 0, yet (106, 110) is expected: a button event reports
        // where the cursor stands, not the event's position.
        SDL_Event e{};
        e.type = c.type;
        e.button.button = c.button;
        SDL_PushEvent(&e);
        xt_event_pump();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0], c.expected);
    }
    calls.clear();
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_X1;
    SDL_PushEvent(&e);
    xt_event_pump();
    EXPECT_TRUE(calls.empty());
}

TEST_F(Mouse, MotionMovesTheCursorAndCallsTheMoveHandler) {
    xgrMouse.moveHandler = onMove;
    XGR_PromptList prompts;
    // A starting value other than 0 makes the reset by a motion visible.
    prompts.delayCounter = 3;
    xgrMouse.promptList = &prompts;
    // SDL_PushEvent copies the event, so one variable can be changed and pushed again. A single
    // pump then handles the queued motions in order.
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 300;
    e.motion.y = 200;
    SDL_PushEvent(&e);
    e.motion.x = -40;  // clamped to 0
    SDL_PushEvent(&e);
    e.motion.which = SDL_TOUCH_MOUSEID;  // touch motion is ignored
    e.motion.x = 500;
    SDL_PushEvent(&e);
    xt_event_pump();
    const std::vector<Call> expected = {{'m', 0, 0, 306, 210}, {'m', 0, 0, 6, 210}};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(xgrMouse.x, 0);
    EXPECT_EQ(prompts.delayCounter, 0);
    // The list is local to this test, so the shared cursor must let go of it before it is
    // destroyed.
    xgrMouse.promptList = nullptr;
}

// The window appearing under a pointer at rest where the cursor stands (its start place, the window's centre): the
// platform's motion there moves nothing and calls no move handler; a motion one pixel on does.
TEST_F(Mouse, AMotionToWhereTheCursorStandsIsNoMove) {
    xgrMouse.moveHandler = onMove;
    // The move handler is already set and the list is not cleared afterwards, so this also checks
    // that set_position itself calls no handler.
    xgrMouse.set_position(400, 300);
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 400;
    e.motion.y = 300;
    SDL_PushEvent(&e);
    xt_event_pump();
    EXPECT_TRUE(calls.empty());
    e.motion.x = 401;
    SDL_PushEvent(&e);
    xt_event_pump();
    const std::vector<Call> expected = {{'m', 0, 0, 407, 310}};
    EXPECT_EQ(calls, expected);
}

TEST_F(Mouse, HideClearsVisibleAndPromptShownShowSetsVisible) {
    xgrMouse.flags |= XGR_MOUSE_PROMPT | XGR_MOUSE_PROMPT_OFF;
    xgrMouse.hide();
    // Hiding drops the shown prompt but keeps XGR_MOUSE_PROMPT_OFF. Showing the cursor again does
    // not bring the prompt back.
    EXPECT_EQ(xgrMouse.flags & (XGR_MOUSE_VISIBLE | XGR_MOUSE_PROMPT), 0);
    EXPECT_TRUE(xgrMouse.flags & XGR_MOUSE_PROMPT_OFF);
    xgrMouse.show();
    EXPECT_TRUE(xgrMouse.flags & XGR_MOUSE_VISIBLE);
    EXPECT_FALSE(xgrMouse.flags & XGR_MOUSE_PROMPT);
}

TEST(MouseAnimation, RunsToTheStopFrameOrLoopsAndWrapsBothWays) {
    static unsigned char frames[4 * 2 * 2] = {};
    struct Case { int start, stop, mode, step; std::vector<int> sequence; int modeAfter; };
    // Mode 1 runs until the frame equals stop and then turns to 0, mode 2 loops and ignores stop,
    // mode 0 stands still. Passing the end goes to frame 0 whatever the excess: in the last case 3
    // + 3 = 6 gives 0, not 2, so stop is never met and the mode stays 1. Passing the start goes to
    // the last frame.
    const Case cases[] = {
        {0, 3, 1, 1, {1, 2, 3, 3, 3}, 0},
        {0, 3, 1, -1, {3}, 0},
        {0, 9, 2, 1, {1, 2, 3, 0, 1}, 2},
        {0, 9, 2, -1, {3, 2, 1, 0, 3}, 2},
        {0, 0, 0, 1, {0, 0}, 0},
        {0, 2, 1, 3, {3, 0, 3}, 1},
    };
    for (const Case& c : cases) {
        // A new cursor for each case makes the sequence start from frame 0.
        XGR_Mouse m;
        m.set_cursor(2, 2, 4, frames);
        m.set_animation(c.start, c.stop, c.mode, c.step);
        std::vector<int> got;
        for (size_t i = 0; i < c.sequence.size(); ++i) {
            m.animation_step();
            got.push_back(m.currentFrame);
        }
        EXPECT_EQ(got, c.sequence) << c.mode << " " << c.step;
        EXPECT_EQ(m.animMode, c.modeAfter);
    }
}

TEST(MouseAnimation, SetAnimationKeepsTheFrameAndSetCursorResetsIt) {
    static unsigned char frames[4 * 4] = {};
    XGR_Mouse m;
    m.set_cursor(2, 2, 4, frames);
    m.set_animation(0, 3, 2, 1);
    m.animation_step();
    m.animation_step();
    m.set_animation(0, 3, 2, 1);  // the first argument does not move the frame
    EXPECT_EQ(m.currentFrame, 2);
    // Setting a cursor also ends the running animation, so set_animation has to come after
    // set_cursor.
    m.set_cursor(2, 2, 4, frames);
    EXPECT_EQ(m.currentFrame, 0);
    EXPECT_EQ(m.animMode, 0);
}

TEST_F(Mouse, TheTimerThreadAdvancesTheAnimation) {
    static unsigned char frames[3 * 12 * 20];
    // Each frame is filled with one colour of its own, 10 to 12; 240 is the 12 * 20 bytes of a
    // frame.
    for (int f = 0; f < 3; ++f)
        for (int i = 0; i < 12 * 20; ++i)
            frames[f * 240 + i] = static_cast<unsigned char>(10 + f);
    xgrMouse.set_cursor(12, 20, 3, frames);
    xgrMouse.set_animation(0, 0, 2, 1);
    std::vector<int> seen;
    const Uint32 start = SDL_GetTicks();
    // Flush while the timer thread steps: each flush sees a whole frame of the image.
    while (SDL_GetTicks() - start < 3000 && seen.size() < 3) {
        // The frame is read once into a local, because the timer thread may change it between the
        // comparison and the push.
        const int f = xgrMouse.currentFrame;
        if (seen.empty() || seen.back() != f)
            seen.push_back(f);
        xgrScreen.flush();
        SDL_Delay(5);
    }
    xgrMouse.set_animation(0, 0, 0, 0);
    EXPECT_GE(seen.size(), 3u);
    for (int f : seen)
        EXPECT_TRUE(f >= 0 && f < 3);
    // Brings back the built-in cursor in place of the test's frames.
    xgrMouse.init(100, 100, 0, 0, 1, nullptr);
}

}  // namespace
