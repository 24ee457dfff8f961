// Menu events: the steps of a running event, the level commands, triggers, text input, "exit" and the calls
// that commands make outside the menu engine.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <utility>
#include <vector>

#include "fixtures/aci_picture_writer.h"
#include "fixtures/child.h"
#include "fixtures/tempdir.h"
#include "media/aci_font.h"
#include "menus/iscreen_bump.h"
#include "menus/iscreen_events.h"
#include "menus/iscreen_input.h"
#include "menus/iscreen_records.h"
#include "menus/iscreen_game.h"
#include "menus/menus_state.h"
#include "menus/sdl_keys_case.h"

namespace {

// Builds menu events by hand and steps them through the dispatcher, checking after the steps what
// the commands did to levels, flags, selection, texts and outside calls. A test makes objects with
// object(), an event with event() and its commands with command(), then start() arms the event and
// run_event() advances it one step at a time. The dispatcher and the screen are made anew for each
// test, while the call table, the event line and the town flag are globals shared with the code
// under test. TextPages extends the fixture with a font and a two-line text page for the paging
// commands.
class Events : public testing::Test {
protected:
    iScreenDispatcher* disp = nullptr;
    iScrScreen* screen = nullptr;

    void SetUp() override {
        disp = iscreen_dispatcher = new iScreenDispatcher;
        screen = new iScrScreen;
        disp->push_front(screen);
        disp->curScreen = screen;
        iscreen_bump_open();
    }
    void TearDown() override {
        iscreen_bump_close();
    }

    iScrObject* object(int level) {
        auto* o = new iScrObject;
        o->level = level;
        o->owner = screen;
        screen->objects.push_front(o);
        return o;
    }
    // An event of the object (or of the screen when none) with the given time.
    iScrEvent* event(int time, iScrObject* owner = nullptr) {
        auto* e = new iScrEvent;
        e->time = static_cast<int16_t>(time);
        if (owner)
            owner->add_event(e);
        else
            screen->add_event(e);
        return e;
    }
    // Adds a command that begins at step start of the event and lasts time steps. The numbers are
    // narrowed to 16 bits, as the record stores them.
    iScrCommand* command(iScrEvent* e, int code, int start, int time, iScrListItem* target = nullptr,
                         int16_t kind = ISCR_TARGET_NONE, int p1 = 0, int p2 = 0) {
        auto* c = new iScrCommand;
        c->code = static_cast<int16_t>(code);
        c->startTime = static_cast<int16_t>(start);
        c->time = static_cast<int16_t>(time);
        c->target = target;
        // A target passed without a kind counts as an object, so element and screen targets must
        // name their kind.
        c->targetKind = target && kind == ISCR_TARGET_NONE ? int16_t(ISCR_TARGET_OBJECT) : kind;
        c->param[0] = static_cast<int16_t>(p1);
        c->param[1] = static_cast<int16_t>(p2);
        e->add_command(c);
        return c;
    }
    // Arms the event directly instead of calling start_event(). Resetting the counter lets a test
    // run the same event again after it has finished.
    void start(iScrEvent* e) {
        e->flags |= ISCR_EV_RUNNING;
        e->counter = 0;
        disp->runningEvent = e;
    }
    // Steps the event n times and gives back the object's level after each step.
    std::vector<int> levels(iScrEvent* e, iScrObject* o, int n) {
        std::vector<int> out;
        for (int i = 0; i < n; ++i) {
            disp->run_event(e);
            out.push_back(o->level);
        }
        return out;
    }
};

TEST_F(Events, LevelCommandsStepTowardsTheirGoals) {
    struct Case {
        int code, from, time;
        std::vector<int> want;
    };
    // The step is the distance divided by the time, with the remainder dropped. From 64 to 256 in
    // 4 steps it is 192 / 4 = 48; from 0 in 5 steps it is 51, which ends at 255. Hiding from 256
    // in 3 steps goes down by 85 to 171 and 86, and the last step sets 0 where the subtraction
    // would leave 1.
    const Case cases[] = {
        {1, 64, 4, {112, 160, 208, 256}},    // "rise_obj"
        {2, 256, 4, {192, 128, 64, 0}},      // "hide_obj"
        {2, 256, 3, {171, 86, 0}},           // "hide_obj": exact 0 on the last step
        {1, 0, 5, {51, 102, 153, 204, 255}}, // "rise_obj" has no exact end value
        {3, 0, 3, {-85, -170, -255}},        // "low_obj"
        {1, 0, 0, {256}},                    // time 0 runs as time 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " from " << c.from << " time " << c.time);
        iScrObject* o = object(c.from);
        // The event needs at least one step to run, while the command keeps its time of 0, so the
        // last row tests the command's own handling of 0.
        iScrEvent* e = event(c.time < 1 ? 1 : c.time, o);
        command(e, c.code, 0, c.time, o);
        start(e);
        EXPECT_EQ(levels(e, o, static_cast<int>(c.want.size())), c.want);
        EXPECT_FALSE(e->flags & ISCR_EV_RUNNING);
        EXPECT_EQ(disp->runningEvent, nullptr);
        // "hide_obj" marks the object as changing; "rise_obj" and "low_obj" clear the mark on their last step.
        EXPECT_EQ(bool(o->flags & ISCR_OBJ_CHANGING), c.code == 2);
        EXPECT_TRUE(o->flags & ISCR_OBJ_QUEUED);
    }
}

TEST_F(Events, WholeScreenRiseAndHideStepEveryObjectAndMarkTheTransition) {
    struct Case {
        int code, from, time;
        bool selectable;
        std::vector<int> want;
    };
    // The starting level 100 does not count for "rise_scr": the first results, 64 and -63, are one
    // step away from 0. The sinking object ends at -252 because -255 / 4 is cut to -63 and the
    // rest is not made up.
    const Case cases[] = {
        {4, 100, 4, false, {64, 128, 192, 256}},     // "rise_scr" from level 0: 256 / 4 a step
        {4, 100, 4, true, {-63, -126, -189, -252}},  // a selectable object not selected sinks: -255 / 4
        {5, 256, 3, false, {171, 86, 0}},            // "hide_scr": -256 / 3 a step, exactly 0 at the last
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " selectable " << c.selectable);
        // The transition marks of the case before are still set and would satisfy the checks
        // below.
        disp->flags = 0;
        iScrObject* o = object(c.from);
        if (c.selectable)
            o->flags |= ISCR_OBJ_SELECTABLE;
        iScrEvent* e = event(c.time);
        command(e, c.code, 0, c.time);
        start(e);
        std::vector<int> got;
        for (size_t i = 0; i < c.want.size(); ++i) {
            disp->run_event(e);
            got.push_back(o->level);
            EXPECT_TRUE(disp->flags & ISCR_D_TRANSITION);
            // The end mark may appear on the last step and no earlier, while the transition mark
            // is there from the first.
            EXPECT_EQ(bool(disp->flags & ISCR_D_TRANSITION_END), i + 1 == c.want.size()) << i;
        }
        EXPECT_EQ(got, c.want);
        // Unlinked before it is deleted, so the screen keeps no dangling pointer and the next
        // whole-screen command does not step this object.
        screen->objects.remove(o);
        delete o;
    }
}

TEST_F(Events, JumpToAnExternalScreenThatIsNotThereIsFatal) {
    fixtures::TempDir dir;
    // The failure ends the process, so the step runs in a child whose exit code and log can be
    // examined afterwards.
    const fixtures::ChildResult r = fixtures::runInChild([&] {
        iScrEvent* e = event(1);
        command(e, 17, 0, 1)->stringParam = "ExtScreen07";
        start(e);
        disp->run_event(e);
    }, dir.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.log.find("Abbort: Can't find screen... code:1 val:0\nSubj:ExtScreen07"), std::string::npos) << r.log;
}

TEST_F(Events, ScaleWithoutATargetActsOnTheSelectedObject) {
    iScrObject* o = object(0);
    // The command below has neither a target nor a kind, which makes the screen's selection the
    // object to scale: from 0 to 100 in two steps of 50.
    screen->selected = o;
    iScrEvent* e = event(2);
    command(e, 9, 0, 2, nullptr, ISCR_TARGET_NONE, 100);
    start(e);
    EXPECT_EQ(levels(e, o, 2), (std::vector<int>{50, 100}));
}

TEST_F(Events, EqualStartTimesRunInReverseScriptOrder) {
    iScrEvent* e = event(1);
    command(e, 24, 0, 1, nullptr, ISCR_TARGET_NONE, 5);  // first in the script
    command(e, 24, 0, 1, nullptr, ISCR_TARGET_NONE, 7);
    start(e);
    disp->run_event(e);
    // Code 24 stores its parameter in iscreen_event_line. The command added second writes 7 first,
    // then the one added first overwrites it with 5.
    EXPECT_EQ(iscreen_event_line, 5);
}

TEST_F(Events, EndEventStopsAfterItsStepAndLaterCommandsNeverRun) {
    iScrEvent* e = event(12);
    // A start time of 3 falls on the fourth step, since the counter begins at 0. The event's own
    // time of 12 is far off, so the stop can come from this command alone.
    command(e, 25, 3, 1);
    command(e, 24, 4, 1, nullptr, ISCR_TARGET_NONE, 9);
    start(e);
    for (int i = 0; i < 3; ++i) {
        disp->run_event(e);
        EXPECT_TRUE(e->flags & ISCR_EV_RUNNING);
    }
    disp->run_event(e);
    EXPECT_FALSE(e->flags & ISCR_EV_RUNNING);
    EXPECT_EQ(disp->runningEvent, nullptr);
    EXPECT_EQ(iscreen_event_line, 0);
}

TEST_F(Events, MultiEventSkipsCommandsOfOtherLines) {
    iScrEvent* e = event(1);
    e->flags |= ISCR_EV_MULTI;
    // Both commands start at step 0 and the later one runs first. If the line were not compared,
    // this command would therefore write last and leave 8 instead of 6.
    command(e, 24, 0, 1, nullptr, ISCR_TARGET_NONE, 8)->eventLine = 2;
    command(e, 24, 0, 1, nullptr, ISCR_TARGET_NONE, 6)->eventLine = 1;
    iscreen_event_line = 1;
    start(e);
    disp->run_event(e);
    EXPECT_EQ(iscreen_event_line, 6);
}

TEST_F(Events, SmoothBlursOneStepEveryPeriod) {
    iScrObject* o = object(256);
    iScrEvent* e = event(8, o);
    command(e, 10, 0, 8, o, ISCR_TARGET_OBJECT, 4);
    start(e);
    std::vector<int> blur;
    for (int i = 0; i < 8; ++i) {
        disp->run_event(e);
        blur.push_back(o->blur);
    }
    // Four blur steps spread over a time of 8 make a period of 2, and the first increase comes at
    // once: 1 on steps one and two, 2 on the next two, up to 4.
    EXPECT_EQ(blur, (std::vector<int>{1, 1, 2, 2, 3, 3, 4, 4}));
}

TEST_F(Events, TriggerCrossFadesAndSetTriggerToTheShownStateChangesNothing) {
    auto* t = new iScrTrigger;
    t->owner = screen;
    screen->objects.push_front(t);
    auto* a = new iScrStringElement;
    auto* b = new iScrStringElement;
    t->add_element(a);
    t->add_element(b);
    t->states = {a, b};
    t->flags |= ISCR_OBJ_STATES;
    // Brings the elements in line with state 0 before any event runs: a at full level 256, which
    // the cross-fade below starts from.
    t->show_state();
    ASSERT_EQ(a->level, 256);

    iScrEvent* same = event(2, t);
    // The parameter 0 names the state already on display. The event still runs through its two
    // steps, but no fade begins.
    command(same, 23, 0, 2, t, ISCR_TARGET_OBJECT, 0);
    start(same);
    disp->run_event(same);
    disp->run_event(same);
    EXPECT_EQ(t->state, 0);
    EXPECT_EQ(a->level, 256);
    EXPECT_EQ(b->level, 0);
    EXPECT_TRUE(b->flags & ISCR_EL_HIDDEN);

    iScrEvent* e = event(2, t);
    command(e, 12, 0, 2, t, ISCR_TARGET_OBJECT);
    start(e);
    disp->run_event(e);
    // The state number changes on the first step, while the fade is only half done with both
    // elements at 128. Code that reads the state during a fade therefore sees the new one.
    EXPECT_EQ(t->state, 1);
    EXPECT_EQ(a->level, 128);
    EXPECT_EQ(b->level, 128);
    disp->run_event(e);
    EXPECT_EQ(a->level, 0);
    EXPECT_TRUE(a->flags & ISCR_EL_HIDDEN);
    EXPECT_EQ(b->level, 256);
    // The element that reaches level 0 is hidden and the one coming up is unhidden, so the marks
    // have changed places since the first half of the test.
    EXPECT_FALSE(b->flags & ISCR_EL_HIDDEN);
    EXPECT_FALSE(b->flags & ISCR_EL_STATE_CHANGE);
}

// "prev_trigger" steps a trigger of three states back: from the first state to the last, then to the middle one,
// cross-fading as "change_trigger" does.
TEST_F(Events, PrevTriggerStepsBackAndWrapsToTheLastState) {
    auto* t = new iScrTrigger;
    t->owner = screen;
    screen->objects.push_front(t);
    auto* a = new iScrStringElement;
    auto* b = new iScrStringElement;
    auto* c = new iScrStringElement;
    t->add_element(a);
    t->add_element(b);
    t->add_element(c);
    // Must match the length of states: stepping back from state 0 wraps to numState - 1, here 2.
    t->numState = 3;
    t->states = {a, b, c};
    t->flags |= ISCR_OBJ_STATES;
    t->show_state();
    ASSERT_EQ(a->level, 256);

    iScrEvent* e = event(2, t);
    command(e, 39, 0, 2, t, ISCR_TARGET_OBJECT);
    start(e);
    disp->run_event(e);
    EXPECT_EQ(t->state, 2);
    EXPECT_EQ(a->level, 128);
    EXPECT_EQ(c->level, 128);
    disp->run_event(e);
    EXPECT_EQ(a->level, 0);
    EXPECT_EQ(c->level, 256);
    // The middle element takes no part in a fade between the first and the last state.
    EXPECT_EQ(b->level, 0);

    iScrEvent* again = event(2, t);
    command(again, 39, 0, 2, t, ISCR_TARGET_OBJECT);
    start(again);
    disp->run_event(again);
    disp->run_event(again);
    // The second event starts from state 2, so going back needs no wrap and gives 1.
    EXPECT_EQ(t->state, 1);
    EXPECT_EQ(b->level, 256);
    EXPECT_EQ(c->level, 0);
}

TEST_F(Events, InputStringOfOneStepBeginsAndAcknowledgesAtOnce) {
    iScrObject* o = object(256);
    auto* s = new iScrSStringElement;
    s->set_text("ab");
    o->add_element(s);
    iScrEvent* e = event(1, o);
    command(e, 18, 0, 1, s, ISCR_TARGET_ELEMENT, 10);
    start(e);
    disp->run_event(e);
    // The underscore is the cursor, added to the text the element already held.
    EXPECT_STREQ(s->text, "ab_");
    EXPECT_EQ(disp->inputElement, s);
    // With a single step, beginning the input and acknowledging its end fall together, so neither
    // flag stays and the event finishes without waiting for keys. The element remains noted as
    // inputElement.
    EXPECT_EQ(disp->flags & (ISCR_D_INPUT | ISCR_D_INPUT_DONE), 0);
    EXPECT_FALSE(e->flags & ISCR_EV_RUNNING);
}

TEST_F(Events, InputStringOfTwoStepsWaitsForTheInputToEnd) {
    menus_test::SdlKeys sdl;
    ASSERT_TRUE(sdl.ok);
    // The key buffer is set up before any key is pressed, as the presses below are read from it
    // later.
    iscreen_init_keybuf();
    iScrObject* o = object(256);
    auto* s = new iScrSStringElement;
    o->add_element(s);
    iScrEvent* e = event(2, o);
    command(e, 18, 0, 2, s, ISCR_TARGET_ELEMENT, 10);
    start(e);
    disp->run_event(e);
    EXPECT_EQ(disp->flags & ISCR_D_INPUT, ISCR_D_INPUT);
    EXPECT_STREQ(s->text, "_");
    // While the input runs the keys edit the text; the event waits at its second step.
    iscreen_key_press(SDL_SCANCODE_X);
    iscreen_key_press(SDL_SCANCODE_RETURN);
    // One call takes both waiting keys: the letter goes in before the cursor, then Return ends the
    // input, which removes the cursor and replaces the input flag with the done flag.
    disp->input_step();
    EXPECT_STREQ(s->text, "x");
    EXPECT_EQ(disp->flags & (ISCR_D_INPUT | ISCR_D_INPUT_DONE), ISCR_D_INPUT_DONE);
    EXPECT_EQ(e->counter, 1);
    // The second step finds the done flag, clears it and lets the event end.
    disp->run_event(e);
    EXPECT_EQ(disp->flags & (ISCR_D_INPUT | ISCR_D_INPUT_DONE), 0);
    EXPECT_FALSE(e->flags & ISCR_EV_RUNNING);
}

// At namespace scope because the call table's lambda captures nothing and still has to see the
// value of the current case.
int vehicle = 0;

TEST_F(Events, ExitInATownNeedsAVehicleOrCodeZero) {
    struct Case {
        int town, hasVehicle, p1;
        bool leaves;
    };
    // Outside a town the exit works without a vehicle. In a town, code 3 is refused without one,
    // code 0 passes without one, and code 3 passes with one.
    const Case cases[] = {
        {0, 0, 3, true}, {1, 0, 3, false}, {1, 0, 0, true}, {1, 1, 3, true},
    };
    iscreen_calls.hasVehicle = [] { return vehicle; };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "town " << c.town << " vehicle " << c.hasVehicle << " p1 " << c.p1);
        iscreen_in_town = c.town;
        vehicle = c.hasVehicle;
        disp->flags = 0;
        // A value that no case passes, so a refused exit shows up as a code left untouched.
        disp->exitCode = -7;
        iScrEvent* e = event(1);
        command(e, 8, 0, 1, nullptr, ISCR_TARGET_NONE, c.p1);
        start(e);
        disp->run_event(e);
        EXPECT_EQ(bool(disp->flags & ISCR_D_EXIT), c.leaves);
        EXPECT_EQ(disp->exitCode, c.leaves ? c.p1 : -7);
    }
}

// Filled by the lambdas in the call table, which capture nothing and so need a vector at namespace
// scope.
std::vector<std::pair<int, int>> calls;

TEST_F(Events, CommandsOfOtherSubsystemsGoThroughTheCallTable) {
    iScrEvent* e = event(1);
    command(e, 36, 0, 1, nullptr, ISCR_TARGET_NONE, 17, 2);  // "ext_event"
    command(e, 21, 0, 1, nullptr, ISCR_TARGET_NONE, 3);      // "send2actint"
    // The parameter is stored as a signed 16-bit number and handed on as an unsigned one, so -1
    // arrives as 65535.
    command(e, 22, 0, 1, nullptr, ISCR_TARGET_NONE, -1);     // "send_aci_data"
    command(e, 31, 0, 1, nullptr, ISCR_TARGET_NONE, 4, 5);   // "ml_event"
    // Empty entries do nothing.
    start(e);
    // This first run comes before the test fills in its entries; the event must still reach its
    // end.
    disp->run_event(e);
    EXPECT_FALSE(e->flags & ISCR_EV_RUNNING);

    calls.clear();
    iscreen_calls.gameCommand = [](int a, int b) { calls.push_back({a, b}); };
    iscreen_calls.sendEventValue = [](int a, int b) { calls.push_back({a, b}); };
    iscreen_calls.mlSendEvent = [](int a, int b, int) { calls.push_back({a, b}); };
    start(e);
    disp->run_event(e);
    // Reverse script order: "ml_event", "send_aci_data", "send2actint", "ext_event".
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{4, 5}, {15, 65535}, {19, 0}, {17, 2}}));
}

TEST_F(Events, CheckCreditsEndsTheEventWhenThePlayerCannotAfford) {
    // Answers that the player cannot pay, which has to end the event on its first step, before the
    // command with start time 1 is due.
    iscreen_calls.canAfford = [] { return 0; };
    iScrEvent* e = event(5);
    command(e, 29, 0, 1);
    command(e, 24, 1, 1, nullptr, ISCR_TARGET_NONE, 4);
    start(e);
    disp->run_event(e);
    EXPECT_FALSE(e->flags & ISCR_EV_RUNNING);
    EXPECT_EQ(iscreen_event_line, 0);
}

TEST_F(Events, JumpObjMovesTheSelectionAndLockObjLocks) {
    iScrObject* a = object(256);
    iScrObject* b = object(256);
    screen->selected = a;
    a->flags |= ISCR_OBJ_SELECTED;
    iScrEvent* e = event(1);
    command(e, 6, 0, 1, b, ISCR_TARGET_OBJECT);
    // Added second, so it runs first: a is locked while it is still selected, and the jump to b
    // must move the selection away all the same.
    command(e, 37, 0, 1, a, ISCR_TARGET_OBJECT);
    start(e);
    disp->run_event(e);
    EXPECT_EQ(screen->selected, b);
    EXPECT_TRUE(b->flags & ISCR_OBJ_SELECTED);
    EXPECT_FALSE(a->flags & ISCR_OBJ_SELECTED);
    EXPECT_TRUE(a->flags & ISCR_OBJ_LOCKED);
}

// The stored packed form of a text.
std::vector<uint8_t> storedText(const char* text) {
    const uint32_t n = static_cast<uint32_t>(std::strlen(text));
    // The header is two zero bytes and the length as 32 bits, lowest byte first; the characters
    // follow as they are, without the closing zero. The text "z\n" becomes 0, 0, 2, 0, 0, 0, 'z',
    // '\n'.
    std::vector<uint8_t> out = {0, 0, uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)};
    out.insert(out.end(), text, text + n);
    return out;
}

// Adds what the paging commands look for on a screen: an object named "Text00" whose two small
// text elements are the lines of a page, and an element named "TextTitle00" for the title. With
// two lines a page, the expected pages are easy to count by hand.
class TextPages : public Events {
protected:
    // The global font table points at this member while a test runs, so TearDown has to clear the
    // entry before the fixture is destroyed.
    aciFont font;
    iScrSStringElement* line1 = nullptr;
    iScrSStringElement* line2 = nullptr;
    iScrSStringElement* title = nullptr;

    void SetUp() override {
        // Comes first because object() below needs the screen that the base fixture makes.
        Events::SetUp();
        fixtures::AciFontArt art;
        art.width = art.height = 2;
        art.glyphs.assign(256, {"44", "44"});
        const std::vector<uint8_t> file = fixtures::encodeAciFont(art);
        ASSERT_TRUE(font.read(file.data(), file.size(), "cfont00.bml").ok());
        font.flags = ACI_FONT_COLOUR;
        font.calc_offs();
        aciFntTableC[0] = &font;
        iScrObject* page = object(256);
        page->name = "Text00";
        line1 = new iScrSStringElement;
        line2 = new iScrSStringElement;
        page->add_element(line1);  // the first line in script order
        page->add_element(line2);
        iScrObject* head = object(256);
        title = new iScrSStringElement;
        title->name = "TextTitle00";
        head->add_element(title);
        // Runs after the objects and elements have been named and attached to the screen.
        ASSERT_TRUE(screen->register_ids().ok());
    }
    void TearDown() override {
        aciFntTableC[0] = nullptr;
        Events::TearDown();
    }
    // Adds a text at the front of the dispatcher's list, so texts.head is the one added last. The
    // parameter title hides the member of the same name.
    void text(int number, const char* title, const char* body) {
        auto* t = new iScrTextObject;
        t->number = number;
        t->title = title;
        const std::vector<uint8_t> bytes = storedText(body);
        ASSERT_TRUE(t->load_bytes(bytes.data(), bytes.size()).ok());
        disp->texts.push_front(t);
    }
};

TEST_F(TextPages, NextTextFillsPagesThenPassesTheNextTextsKey) {
    // Three lines, the first ending in a carriage return and newline that must both be dropped.
    // They fill one page and half of another.
    text(1, "About", "a\r\nb\nc\n");
    text(3, "Last", "z\n");
    // Each press of the page key starts the event once; "next_text" runs at its first step.
    iScrEvent* page = event(1);
    command(page, 33, 0, 1, screen, ISCR_TARGET_SCREEN, 0);
    iScrEvent* onNext = event(1);
    onNext->add_key(1002);
    iScrEvent* onLast = event(1);
    onLast->add_key(1005);

    start(page);
    disp->run_event(page);
    EXPECT_STREQ(title->text, "About");
    EXPECT_STREQ(line1->text, "a");
    EXPECT_STREQ(line2->text, "b");
    start(page);
    disp->run_event(page);
    EXPECT_STREQ(line1->text, "c");
    // A page line with no text left is given a single space, which replaces the "b" of the page
    // before.
    EXPECT_STREQ(line2->text, " ");
    // After a page has been shown the counter advances as usual; compare the 0 below, when the
    // text has run out.
    EXPECT_EQ(page->counter, 1);
    // The text has ended: the event stops without advancing and the key 1002 starts the next event.
    start(page);
    disp->run_event(page);
    EXPECT_EQ(page->counter, 0);
    EXPECT_FALSE(page->flags & ISCR_EV_RUNNING);
    EXPECT_EQ(disp->runningEvent, onNext);
    // The search goes by number, 1 + 1 = 2, and does not skip ahead to text 3.
    EXPECT_EQ(disp->curText, nullptr);  // there is no text 2

    // The last English text passes 1005 with a nonzero parameter.
    disp->end_event();
    // This event has a single command, so the head of its list is the "next_text" whose parameter
    // chooses the key.
    static_cast<iScrCommand*>(page->commands.head)->param[0] = 1;
    disp->curText = static_cast<iScrTextObject*>(disp->texts.head);
    ASSERT_EQ(disp->curText->number, 3);
    // Set by hand in place of paging through the text, so the next step goes straight to the end
    // of the last text.
    disp->curText->flags |= ISCR_TEXT_ENDED;
    start(page);
    disp->run_event(page);
    EXPECT_EQ(disp->runningEvent, onLast);
}

TEST_F(TextPages, PrevTextGoesBackAPage) {
    text(1, "About", "1\n2\n3\n4\n5\n");
    disp->curText = static_cast<iScrTextObject*>(disp->texts.head);
    // curLine is the index of the line after the page on display. One page back from 4 means
    // starting at 4 - 2 x 2 = 0, which shows lines "1" and "2".
    disp->curText->curLine = 4;  // the page 3, 4 is on display
    EXPECT_EQ(disp->prev_text_page(screen, 0), 0);
    EXPECT_STREQ(line1->text, "1");
    EXPECT_STREQ(line2->text, "2");
    // On the first page the event stops and the first text stays.
    EXPECT_EQ(disp->prev_text_page(screen, 0), 1);
    EXPECT_EQ(disp->curText->number, 1);
}

TEST_F(TextPages, PrevTextIntoTheTextBeforeShowsItsLastFullPageAndPassesKey1000Or1001) {
    text(1, "First", "a\nb\nc\nd\n");  // four lines: two full pages of two
    text(2, "Second", "x\ny\nz\n");
    iScrEvent* onPrev = event(1);
    onPrev->add_key(1000);
    iScrEvent* onPrevFlag = event(1);
    onPrevFlag->add_key(1001);
    // Finds a text by its number, because the list holds the texts in the reverse of the order in
    // which they were added.
    auto numbered = [&](int n) {
        for (iScrListItem* e = disp->texts.head; e; e = e->next)
            if (static_cast<iScrTextObject*>(e)->number == n)
                return static_cast<iScrTextObject*>(e);
        return static_cast<iScrTextObject*>(nullptr);
    };
    struct Case {
        int flag;
        iScrEvent* started;
    } cases[] = {{0, onPrev}, {1, onPrevFlag}};
    for (const Case& c : cases) {
        // Ends the event that the case before started, so that runningEvent shows the result of
        // this case.
        disp->end_event();
        disp->curText = numbered(2);
        disp->curText->curLine = 2;  // its first page on display
        // A return of 1 tells the calling event to stop. The current text and the title have
        // already changed; the key that is passed depends on the flag, 1000 for zero and 1001
        // otherwise.
        EXPECT_EQ(disp->prev_text_page(screen, c.flag), 1);
        ASSERT_NE(disp->curText, nullptr);
        EXPECT_EQ(disp->curText->number, 1);
        EXPECT_STREQ(title->text, "First");
        EXPECT_EQ(disp->runningEvent, c.started) << c.flag;
    }
    // The event of key 1000 steps back again: the last full page, then the first.
    disp->end_event();
    // This second call shows a page and returns 0. It gives the last two of the four lines, so the
    // text before is entered at its end and not at its beginning.
    EXPECT_EQ(disp->prev_text_page(screen, 0), 0);
    EXPECT_STREQ(line1->text, "c");
    EXPECT_STREQ(line2->text, "d");
    EXPECT_EQ(disp->prev_text_page(screen, 0), 0);
    EXPECT_STREQ(line1->text, "a");
    EXPECT_STREQ(line2->text, "b");
    // Read to its end (the last page on display), back goes to the page before the last.
    disp->curText->curLine = 4;
    // Being read to the end does not count as a page of its own: with curLine 4 the page on
    // display is "c" and "d", and one step back gives "a" and "b".
    disp->curText->flags |= ISCR_TEXT_ENDED;
    EXPECT_EQ(disp->prev_text_page(screen, 0), 0);
    EXPECT_STREQ(line1->text, "a");
    EXPECT_STREQ(line2->text, "b");
}

}  // namespace
