// The menu dispatcher's step: the redraw queue, idle steps, the scratch buffer, window moves, screen changes.
#include <gtest/gtest.h>

#include <vector>

#include "fixtures/memory_frame.h"
#include "fixtures/tempdir.h"
#include "menus/imap.h"
#include "menus/iscreen_bump.h"
#include "menus/iscreen_events.h"
#include "menus/iscreen_records.h"
#include "menus/iscreen_window.h"
#include "menus/menu_map_case.h"
#include "menus/menus_state.h"

using namespace menus_test;

namespace {

// Runs a dispatcher with one screen over a generated map and checks what a step leaves behind: the
// redraw queue, the map's heights, the scratch buffer's fill and the window's position. SetUp
// installs the dispatcher globally and hooks the window steps, so a scroll can be read back as a
// list of x values. The hook is a lambda that captures nothing, which is why this vector stands at
// namespace scope and is cleared before each test.
std::vector<int> windowSteps;

class Dispatch : public testing::Test {
protected:
    // Must stay before here, whose initialiser takes dir.path(): members are built in declaration
    // order and destroyed in reverse.
    fixtures::TempDir dir;
    fixtures::ScopedChdir here{dir.path()};
    MenuMapCase map{identityRamps(), fixtures::MenuMapRows(64, 5, 0)};
    fixtures::MemoryFrame frame{800, 600};
    iScreenDispatcher* disp = nullptr;
    iScrScreen* screen = nullptr;

    void SetUp() override {
        // The window position is a global that other tests move, and the scroll expectations count
        // from 0.
        iscreen_window_x = 0;
        map.openAll();
        disp = iscreen_dispatcher = new iScreenDispatcher;
        screen = new iScrScreen;
        disp->push_front(screen);
        disp->curScreen = screen;
        iscreen_bump_open();
        windowSteps.clear();
        iscreen_window_step_hook = [](int x) { windowSteps.push_back(x); };
    }
    void TearDown() override {
        iscreen_bump_close();
        imapMap->free();
    }
    iScrObject* object(int x, int y, int w, int h, int level) {
        auto* o = new iScrObject;
        o->x = x;
        o->y = y;
        o->sizeX = w;
        o->sizeY = h;
        o->level = level;
        o->owner = screen;
        o->flags |= ISCR_OBJ_PLACED;
        screen->objects.push_front(o);
        return o;
    }
    std::vector<uint8_t> heights() const {
        std::vector<uint8_t> out;
        for (int y = 0; y < 64; ++y)
            out.insert(out.end(), imapMap->heights(y), imapMap->heights(y) + 2048);
        return out;
    }
};

TEST_F(Dispatch, AnObjectQueuedTwiceIsQueuedOnce) {
    iScrObject* o = object(10, 10, 20, 20, 256);
    disp->queue_redraw(o);
    const int used = iscreen_bump_count;
    disp->queue_redraw(o);
    EXPECT_EQ(disp->redrawQueue.count, 1);
    EXPECT_EQ(iscreen_bump_count, used);
    disp->redraw_queue();
    disp->flush_queue();
    disp->empty_queue();
    EXPECT_FALSE(o->flags & ISCR_OBJ_QUEUED);
    EXPECT_EQ(disp->redrawQueue.count, 0);
}

TEST_F(Dispatch, AnIdleQuantDrawsNothing) {
    object(10, 10, 20, 20, 256);
    const std::vector<uint8_t> before = heights();
    disp->quant();
    EXPECT_EQ(heights(), before);
    EXPECT_EQ(disp->redrawQueue.count, 0);
}

TEST_F(Dispatch, AQuantStepsTheEventAndGivesTheScratchBufferBack) {
    iScrObject* o = object(10, 10, 20, 20, 0);
    auto* e = new iScrEvent;
    e->time = 2;
    auto* c = new iScrCommand;
    // Code 1 raises the level to 256 over the command's time: from 0 in 2 steps that is 128 a
    // step.
    c->code = 1;
    c->time = 2;
    c->target = o;
    c->targetKind = ISCR_TARGET_OBJECT;
    e->add_command(c);
    o->add_event(e);
    disp->start_event(e);
    ASSERT_EQ(disp->runningEvent, e);
    // Taken after start_event, so the comparison covers just what quant() itself takes and gives
    // back.
    const int before = iscreen_bump_count;
    disp->quant();
    EXPECT_EQ(o->level, 128);
    EXPECT_EQ(iscreen_bump_count, before);
    EXPECT_FALSE(o->flags & ISCR_OBJ_QUEUED);
    disp->quant();
    EXPECT_EQ(o->level, 256);
    EXPECT_EQ(iscreen_bump_count, before);
    EXPECT_EQ(disp->runningEvent, nullptr);
}

TEST_F(Dispatch, WindowMovesStepAndStayInTheMap) {
    iscreen_move_window(90, 3);
    EXPECT_EQ(windowSteps, (std::vector<int>{30, 60, 90}));
    windowSteps.clear();
    // The distance is relative to the window, now at 90. A step is 100 / 3 = 33, giving 123 and
    // 156; the last step lands exactly on 190, so the remainder is not lost.
    iscreen_move_window(100, 3);
    EXPECT_EQ(windowSteps, (std::vector<int>{123, 156, 190}));
    windowSteps.clear();
    iscreen_window_x = 1200;
    // Half of 100 would give 1250, but the map is 2048 wide and the frame 800, so x is held at
    // 1248.
    iscreen_scroll_window(100, 2);
    EXPECT_EQ(windowSteps, (std::vector<int>{1248, 1248}));
    windowSteps.clear();
    iscreen_scroll_window(-2000, 0);  // no steps run as one
    EXPECT_EQ(windowSteps, (std::vector<int>{0}));
}

TEST_F(Dispatch, MoveToTheCurrentScreenLeavesNoTransition) {
    object(10, 10, 20, 20, 256);
    disp->move_to_screen(screen, 4);
    EXPECT_EQ(disp->flags & (ISCR_D_TRANSITION | ISCR_D_TRANSITION_END), 0);
    EXPECT_EQ(disp->redrawQueue.count, 0);
    EXPECT_TRUE(windowSteps.empty());
    EXPECT_EQ(disp->curScreen, screen);
}

TEST_F(Dispatch, MoveToAnotherScreenScrollsToItsOffset) {
    object(10, 10, 20, 20, 256);
    auto* other = new iScrScreen;
    other->screenOffs = 800;
    disp->push_front(other);
    // The whole scroll has run when the call returns: from 0 to the offset 800 in 2 steps of 400,
    // with both transition flags cleared again.
    disp->move_to_screen(other, 2);
    EXPECT_EQ(disp->curScreen, other);
    EXPECT_EQ(windowSteps, (std::vector<int>{400, 800}));
    EXPECT_EQ(disp->flags & (ISCR_D_TRANSITION | ISCR_D_TRANSITION_END), 0);
    EXPECT_EQ(disp->redrawQueue.count, 0);
}

}  // namespace
