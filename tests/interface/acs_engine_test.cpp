// The in-game menu's engine over small scripts: the command ring, an event's steps, clicks on screen and object
// events, the text field's keys, the sliders' values, the cursor's blink, and the script loader's rulings.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <string>
#include <vector>

#include "fixtures/acs_scb_writer.h"
#include "fixtures/child.h"
#include "fixtures/memory_frame.h"
#include "fixtures/sample_ingame_menu.h"
#include "fixtures/tempdir.h"
#include "interface/acs_engine.h"
#include "interface/acs_script.h"
#include "interface/aci_texts.h"
#include "menus/iscreen_mouse.h"

namespace {

using fixtures::AcsScbWriter;

// Codes passed to commandAt after the step number. Toggle takes an object id, set-resource an
// object id and a resource id, set-sequence an object id and a sequence id.
constexpr int kToggle = 6, kSetResource = 0, kSetSequence = 1;

// A working folder with the menu's fonts and an 800 x 600 frame in memory.
class AcsEngine : public ::testing::Test {
protected:
    // The members below are built before SetUp runs, so the sample files land in the folder that
    // cd has already entered. The mouse position is global and is set back here because the click
    // test moves it.
    void SetUp() override {
        fixtures::writeSampleIngameMenu(dir.path());
        aciSelectTexts(0);
        iscreen_mouse_x = iscreen_mouse_y = 0;
    }
    void TearDown() override { acsFreeScript(); }

    // Loads the script and opens screen 1.
    void open(AcsScbWriter& w) {
        // end() finishes the script, so a test must have closed its screen before calling this. A
        // refused load returns at the next line, before open_screen could use a missing
        // dispatcher.
        const XLoadStatus s = acsLoadScriptBytes("test.scb", w.end().plainFile());
        ASSERT_TRUE(s.ok()) << (s.message ? s.message : "");
        d().open_screen();
    }
    static aciScreenDispatcher& d() { return *aciScreenDispatcherPtr; }
    // The cast is unchecked and the pointer is dereferenced at once, so the id must be that of an
    // object(2) on the current screen. scroller() asks the same of an object(3).
    static aciScreenInputField& field(int id) { return *static_cast<aciScreenInputField*>(d().find_object(id)); }
    static aciScreenScroller& scroller(int id) { return *static_cast<aciScreenScroller*>(d().find_object(id)); }

    // A field of `len` characters with a text, optionally placed by a build resource of (x, y, w, h).
    static void fieldObject(AcsScbWriter& w, int id, int len, const char* text) {
        // The object is left open, so the caller can still nest an event in it and must close it.
        // The length goes before the text because the loader refuses string before string_len.
        w.object(2).id(id).stringLen(len).ifont(0);
        if (text) w.string(text);
    }

    // Order matters: cd takes its path from dir, so dir is built first and destroyed last.
    fixtures::TempDir dir;
    fixtures::ScopedChdir cd{dir.path()};
    fixtures::MemoryFrame frame{800, 600};
};

TEST_F(AcsEngine, TwentyRingEntriesFitAndTheNextIsFatal) {
    fixtures::TempDir logDir;
    // The overflow ends the process, so it runs in a child, whose output, log and exit code are
    // checked afterwards.
    const fixtures::ChildResult r = fixtures::runInChild(
        [] {
            acsRing ring;
            for (int i = 0; i < acsRingSize; ++i) ring.put(1, i);
            std::printf("TWENTY %d\n", ring.count);
            // Flushed by hand, since the next put ends the process and buffered text could be lost
            // with it.
            std::fflush(stdout);
            ring.put(1, 20);
        },
        logDir.path());
    EXPECT_NE(r.out.find("TWENTY 20"), std::string::npos) << r.out;
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.log.find("Abbort: Event buffer overflow... code:1 val:-1"), std::string::npos) << r.log;
    // Entries leave in the order they came, and the indexes wrap.
    acsRing ring;
    // Three rounds of 15 pass 45 entries through a ring of 20. The second round already crosses
    // the end of the buffer, with its entries 15 to 29 landing on places 15 to 19 and then 0 to 9.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 15; ++i) ring.put(round, i);
        acsRing::Entry e;
        for (int i = 0; i < 15; ++i) {
            ASSERT_TRUE(ring.get(e));
            EXPECT_EQ(e.kind, round);
            EXPECT_EQ(e.v[0], i);
        }
        // An emptied ring answers false, so each round starts from a count of 0 and never nears
        // the limit.
        EXPECT_FALSE(ring.get(e));
    }
}

TEST_F(AcsEngine, AnEventOfTimeOneIssuesInItsFirstStepAdvancesInItsSecondAndEndsInItsThird) {
    AcsScbWriter w;
    w.screen().id(1);
    w.event().key(50).commandAt(0, kToggle, 5).close();
    fieldObject(w, 5, 3, "ON");
    w.close().close();
    open(w);
    // The key only marks the event active. Its command waits for the next quant, which is why the
    // field is first compared after one.
    d().key(50);
    acsEvent& e = d().current->events[0];
    ASSERT_EQ(e.active, 1);
    d().quant(0);
    EXPECT_EQ(std::string(field(5).str()), "OFF");  // issued and run in the first step
    EXPECT_EQ(e.active, 1);
    // The issuing step leaves the counter at 0, the second step raises it to 1, and the third
    // finds the time used up and ends the event.
    EXPECT_EQ(e.counter, 0);
    d().quant(0);
    EXPECT_EQ(e.active, 1);
    EXPECT_EQ(e.counter, 1);
    d().quant(0);
    EXPECT_EQ(e.active, 0);
    EXPECT_EQ(std::string(field(5).str()), "OFF");  // issued once
    // A key of an active event does not restart it; after its end the key starts it again.
    d().key(50);
    d().quant(0);
    // The field reads ON again only because the command was issued a second time, which proves the
    // restart.
    EXPECT_EQ(std::string(field(5).str()), "ON");
}

TEST_F(AcsEngine, ASetSequenceHoldsItsEventUntilTheLastFrameIsShown) {
    AcsScbWriter w;
    w.screen().id(1);
    w.resource(3).id(7).build().offsX(0).offsY(0).sizeX(4).sizeY(4).close();
    // Both commands belong to step 0 and are issued in this order, so the object has its resource
    // before the sequence starts to step through the frames.
    w.event().key(50).commandAt(0, kSetResource, 3, 7, 0).commandAt(0, kSetSequence, 3, 1).close();
    w.object(1).id(3);
    // The sequence sits inside object 3, which is still open here. Its frames 0, 1 and 2 are shown
    // for one step each.
    w.frameSeq().id(1).resourceId(7).seq(0, 2, 1).close();
    w.close().close();
    open(w);
    d().key(50);
    acsEvent& e = d().current->events[0];
    d().quant(0);  // issued; the sequence shows frame 0
    EXPECT_EQ(d().find_object(3)->frame, 0);
    d().quant(0);  // frame 1: still held
    EXPECT_EQ(e.counter, 0);
    d().quant(0);  // frame 2, the last: the sequence stops
    // The sequence pointer is cleared in the step that shows the last frame, but the event is
    // released only in the following one. The counter therefore stays 0 for three steps and
    // becomes 1 in the fourth.
    EXPECT_EQ(d().find_object(3)->sequence, nullptr);
    EXPECT_EQ(e.counter, 0);
    d().quant(0);  // finished: the event moves on
    EXPECT_EQ(e.counter, 1);
}

TEST_F(AcsEngine, AClickOutsideEveryObjectFiresOnlyTheScreensEvents) {
    AcsScbWriter w;
    w.screen().id(1);
    // The box covers x 100 to 149 and y 100 to 119. The two clicks below fall on either side of
    // its left edge.
    w.resource(3).id(9).build().offsX(100).offsY(100).sizeX(50).sizeY(20).close();
    w.event().key(acsScreenOpenKey).commandAt(0, kSetResource, 6, 9, 0).close();
    // Code -1 is the mouse click. This event belongs to the screen and toggles field 5, while the
    // one nested in object 6 toggles field 6, so the two texts tell which events fired.
    w.event().key(-1).commandAt(0, kToggle, 5).close();
    fieldObject(w, 5, 3, "ON");
    w.close();
    fieldObject(w, 6, 3, "ON");
    w.event().key(-1).commandAt(0, kToggle, 6).close();
    w.close().close();
    open(w);
    d().quant(0);  // the opening places field 6 at (100, 100), 50 x 20
    // One pixel left of the box, at a height inside it, so only the x coordinate decides the miss.
    iscreen_mouse_x = 99;
    iscreen_mouse_y = 105;
    d().key(-1);
    d().quant(0);
    EXPECT_EQ(std::string(field(5).str()), "OFF");
    EXPECT_EQ(std::string(field(6).str()), "ON");
    // On the object both fire (the screen's event ran out in the meantime).
    d().quant(0);
    // With the quant after the click this is the event's third step, which ends it. A click before
    // that would not start it again.
    d().quant(0);
    iscreen_mouse_x = 100;
    d().key(-1);
    d().quant(0);
    // Field 5 toggles back because a click on an object reaches the screen's events too.
    EXPECT_EQ(std::string(field(5).str()), "ON");
    EXPECT_EQ(std::string(field(6).str()), "OFF");
}

TEST_F(AcsEngine, TheTextFieldTakesItsLengthRefusesMoreDeletesAndEscapeRestores) {
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    AcsScbWriter w;
    w.screen().id(1);
    fieldObject(w, 5, 3, "XY");
    w.close().close();
    open(w);
    d().start_input(5);
    // The cursor is part of what str() returns while the field is edited, but it does not count
    // towards the length: "abc_" below fits a field of 3.
    EXPECT_EQ(std::string(field(5).str()), "XY_");
    // Two deletes empty "XY" and the third finds nothing to remove. The cursor must survive it.
    for (int i = 0; i < 3; ++i) d().input_key(SDL_SCANCODE_BACKSPACE);
    EXPECT_EQ(std::string(field(5).str()), "_");  // Backspace on the empty field does nothing
    for (SDL_Scancode c : {SDL_SCANCODE_A, SDL_SCANCODE_B, SDL_SCANCODE_C, SDL_SCANCODE_D})
        d().input_key(c);
    EXPECT_EQ(std::string(field(5).str()), "abc_");  // the fourth character is refused
    d().input_key(SDL_SCANCODE_ESCAPE);
    // Escape restores the text from before start_input, however much was deleted and typed since,
    // and ends the input.
    EXPECT_EQ(std::string(field(5).str()), "XY");
    EXPECT_EQ(d().input, nullptr);
    EXPECT_EQ(field(5).flags & ACS_FIELD_EDITED, 0);
    // Return accepts without the cursor.
    d().start_input(5);
    d().input_key(SDL_SCANCODE_BACKSPACE);
    d().input_key(SDL_SCANCODE_1);
    d().input_key(SDL_SCANCODE_RETURN);
    // "XY" loses its Y and gains a 1. Return keeps that text and takes the cursor off it.
    EXPECT_EQ(std::string(field(5).str()), "X1");
    EXPECT_EQ(d().input, nullptr);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(AcsEngine, TheCursorTogglesEveryThirdStep) {
    AcsScbWriter w;
    w.screen().id(1);
    fieldObject(w, 5, 8, "AB");
    w.close().close();
    open(w);
    d().start_input(5);
    std::vector<std::string> seen;
    for (int i = 0; i < 6; ++i) {
        d().quant(0);
        seen.push_back(field(5).str());
    }
    // The cursor changes in steps 3 and 6. While hidden it is a space, so the text keeps its
    // width.
    EXPECT_EQ(seen, (std::vector<std::string>{"AB_", "AB_", "AB ", "AB ", "AB ", "AB_"}));
}

TEST_F(AcsEngine, ASliderClickedLeftOfItGetsZeroRightOfItItsMaximum) {
    AcsScbWriter w;
    w.screen().id(1);
    // Slider 12 spans x 100 to 300 with a maximum of 10. Slider 13 has no width and slider 14 no
    // range, the two cases where a division by zero threatens.
    w.object(3).id(12).x(100).y(50).sizeX(200).sizeY(10).maxValue(10).close();
    w.object(3).id(13).x(100).y(70).sizeX(0).sizeY(10).maxValue(10).close();
    w.object(3).id(14).x(100).y(90).sizeX(200).sizeY(10).maxValue(0).close();
    w.close();
    open(w);
    struct Case {
        int id, x, value;
    };
    // Inside the slider the value is (x - 100) * 10 / 200, rounded down: 119 gives 190 / 200 = 0,
    // 120 gives 1 and 200 gives 5. Without a width even a click to the right gives 0, not the
    // maximum.
    for (const Case& c : {Case{12, 40, 0}, Case{12, 400, 10}, Case{12, 200, 5}, Case{12, 119, 0}, Case{12, 120, 1},
                          Case{13, 150, 0}, Case{14, 250, 0}}) {
        d().set_scroller_from_x(c.id, c.x);
        EXPECT_EQ(scroller(c.id).value, c.value) << c.id << " at " << c.x;
    }
    // The value is given as a fraction, 128 / 256 of the maximum 10, which is 5. get_value then
    // reads the value with 0 and the maximum with 1, and answers 0 for an id that is not there.
    d().set_scroller_value(12, 128, 256);
    EXPECT_EQ(d().get_value(12, 0), 5);
    EXPECT_EQ(d().get_value(12, 1), 10);
    EXPECT_EQ(d().get_value(99, 0), 0);
    // Drawn with a range of 0 a slider is empty (no division).
    scroller(14).barColour = 3;
    scroller(14).redraw();
}

// ---- the script ----

struct ScriptCase {
    const char* name;
    // A plain function pointer, so the builders must be lambdas without captures. They leave out
    // end(), which the test's loop adds.
    void (*build)(AcsScbWriter& w);
    const char* message;  // null: loads
    const char* subject;
};

const ScriptCase scriptCases[] = {
    {"size_x in an input field", [](AcsScbWriter& w) { w.screen().id(1).object(2).sizeX(5).close().close(); },
     "Misplaced option...", "size_x"},
    {"size_x in a plain object", [](AcsScbWriter& w) { w.screen().id(1).object(1).sizeX(5).close().close(); },
     "Misplaced option...", "size_x"},
    {"string before string_len",
     [](AcsScbWriter& w) { w.screen().id(1).object(2).string("A").stringLen(3).close().close(); },
     "String before string_len...", "string"},
    {"object type 4", [](AcsScbWriter& w) { w.screen().id(1).object(4).close().close(); }, "Bad object type...",
     "object"},
    {"colour index 3", [](AcsScbWriter& w) { w.screen().id(1).object(2).color(3, 1).close().close(); },
     "Bad colour index...", "color"},
    {"resource type 5", [](AcsScbWriter& w) { w.resource(5).close(); }, "Bad resource type...", nullptr},
    {"unknown keyword", [](AcsScbWriter& w) { w.rawValue(-1); }, "Unknown keyword...", nullptr},
    {"event at top level", [](AcsScbWriter& w) { w.event().close(); }, "Misplaced option...", "event"},
    {"a full menu", [](AcsScbWriter& w) {
         // The writer keeps the object open between statements, so the scroller's options may be
         // split over two lines until close().
         w.resource(1).id(3).name("x.bmp").close();
         w.screen().id(2).background(3);
         w.object(3).id(12).backgroundFlag().sizeX(10).resourceId(4).sResourceId(5).activeSx(8).activeSy(2);
         w.colors(1, 2).maxValue(4).close();
         w.close();
     }, nullptr, nullptr},
};

TEST_F(AcsEngine, TheScriptLoaderRefusesWhatItMustAndKeepsScriptOrder) {
    for (const ScriptCase& c : scriptCases) {
        AcsScbWriter w;
        c.build(w);
        const XLoadStatus s = acsLoadScriptBytes("t.scb", w.end().plainFile());
        if (!c.message) {
            EXPECT_TRUE(s.ok()) << c.name << ": " << (s.message ? s.message : "");
            continue;
        }
        // Stops here if the load succeeded, since a std::string must not be built from a null
        // message below.
        ASSERT_FALSE(s.ok()) << c.name;
        EXPECT_EQ(std::string(s.message), c.message) << c.name;
        // A null subject in the table means that the subject is not compared, not that it must be
        // empty.
        if (c.subject) {
            EXPECT_EQ(s.subject, c.subject) << c.name;
        }
        EXPECT_EQ(aciScreenDispatcherPtr, nullptr) << c.name;
    }
    // "background" reads an int in a screen and nothing in a scroller; the last case above loaded that way.
    AcsScbWriter w;
    w.resource(1).id(3).close().resource(2).id(4).close();
    w.screen().id(2).background(3);
    w.event().key(10).key(11).close();
    w.object(3).id(12).backgroundFlag().maxValue(4).close();
    w.object(1).id(13).close();
    w.close();
    ASSERT_TRUE(acsLoadScriptBytes("t.scb", w.end().plainFile()).ok());
    const aciScreenDispatcher& disp = *aciScreenDispatcherPtr;
    ASSERT_EQ(disp.resources.size(), 2u);
    EXPECT_EQ(disp.resources[0]->id, 3);  // script order
    EXPECT_EQ(disp.resources[1]->id, 4);
    ASSERT_EQ(disp.screens.size(), 1u);
    const acsScreen& s = *disp.screens[0];
    EXPECT_EQ(s.background, 3);
    EXPECT_EQ(s.objects[0]->id, 12);
    EXPECT_EQ(s.objects[1]->id, 13);
    // The valueless "background" of a scroller becomes a flag, whereas the screen's stores
    // resource id 3.
    EXPECT_EQ(s.objects[0]->flags & ACS_SCROLLER_UNDER, ACS_SCROLLER_UNDER);
    EXPECT_EQ(static_cast<const aciScreenScroller*>(s.objects[0])->maxValue, 4);
    // "key" twice: either code starts the event.
    EXPECT_EQ(s.events[0].keys, (std::vector<int32_t>{10, 11}));
    EXPECT_EQ(acsKeywordIndex("string_len"), 28);
    EXPECT_EQ(acsKeywordIndex("nothing"), -1);
    // The status argument is optional: an unknown word gives just -1, while a null name also
    // leaves a message in the status.
    XLoadStatus nul;
    EXPECT_EQ(acsKeywordIndex(nullptr, &nul), -1);
    EXPECT_STREQ(nul.message, "Null ID pointer...");
}

}  // namespace
