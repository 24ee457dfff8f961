// The test screens of "jump_ext_scr": the coded screen "ExtScreen01" with its objects, elements and events, made
// once on demand and linked to the screens of the script.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fixtures/aci_picture_writer.h"
#include "fixtures/child.h"
#include "fixtures/menu_map_writer.h"
#include "fixtures/tempdir.h"
#include "fixtures/video_writer.h"
#include "menus/hfont.h"
#include "menus/imap.h"
#include "menus/iscreen_bump.h"
#include "menus/iscreen_events.h"
#include "menus/iscreen_game_commands.h"
#include "menus/iscreen_records.h"
#include "menus/menus_state.h"

namespace {

// The keys of an event in script order (the list runs newest first).
std::vector<int> keysOf(const iScrEvent* e) {
    // Inserting at the front undoes the newest-first order of the walk: a list that runs 41, 40,
    // 44 comes out as 44, 40, 41, the order the expectations are written in.
    std::vector<int> out;
    iscreen_each<iScrKey>(e->keys, [&](iScrKey* k) { out.insert(out.begin(), k->code); });
    return out;
}

// Plain values copied out of an iScrCommand, so that a whole event can be compared in one
// EXPECT_EQ through the defaulted equality. Of the parameters only param[0] is kept, as p1.
struct CommandView {
    int code, start, time;
    std::string target;
    int p1;
    bool operator==(const CommandView&) const = default;
};

// GoogleTest finds this operator because it sits in the namespace of CommandView, and prints the
// fields of both lists when a comparison fails.
std::ostream& operator<<(std::ostream& os, const CommandView& c) {
    return os << "{" << c.code << ", " << c.start << ", " << c.time << ", \"" << c.target << "\", " << c.p1 << "}";
}

// The commands of an event in script order.
std::vector<CommandView> commandsOf(const iScrEvent* e) {
    std::vector<CommandView> out;
    iscreen_each<iScrCommand>(e->commands, [&](iScrCommand* c) {
        // The braces fill CommandView by position, so their order must follow its members. The
        // front insertion again turns newest first into script order.
        out.insert(out.begin(), {c->code, c->startTime, c->time, c->targetName, c->param[0]});
    });
    return out;
}

// The head of a list that should hold one entry. A wrong count is recorded as a failure but does
// not stop the test, and the cast is unchecked, so T must be the type the list really holds.
template <typename T>
T* only(const XElementList& list) {
    EXPECT_EQ(list.count, 1);
    return static_cast<T*>(list.head);
}

class TestScreen : public testing::Test {
protected:
    fixtures::TempDir dir;
    // Declared after dir because members are made in order and destroyed in reverse: the folder
    // exists before it is entered, and the ScopedChdir ends before the folder does.
    fixtures::ScopedChdir here{dir.path()};
    // The global font table only borrows this object, which is why TearDown clears the entry
    // before the fixture is destroyed.
    HFont font;
    iScreenDispatcher* disp = nullptr;
    iScrScreen* mainScreen = nullptr;

    // Everything the coded screen reads is written here first, under paths relative to the
    // temporary folder. A failed ASSERT leaves SetUp early and the test body is then skipped, but
    // TearDown still runs.
    void SetUp() override {
        fixtures::FnhFont f = fixtures::blankReliefFont(10, 16);
        const std::vector<uint8_t> bytes = fixtures::encodeFnh(f);
        ASSERT_TRUE(font.load_bytes("f.fnh", bytes.data(), bytes.size()).ok());
        iscreen_hfonts[0] = &font;
        iscreen_window_x = 0;
        fixtures::makeDirs("bitmap");
        // 24 * 20 = 480 pixels. Width and height differ, so a layout that swapped them would fail
        // the size checks.
        fixtures::writeFile("bitmap/coin.bmp", fixtures::encodeRawBmp(24, 20, std::vector<uint8_t>(480, 7)));
        fixtures::writeFile("bitmap/scroller.bmp", fixtures::encodeRawBmp(6, 9, std::vector<uint8_t>(54, 3)));
        // The video element plays "resource/video/avi/mech1.avi".
        fixtures::makeDirs("resource/video/avi");
        fixtures::PaletteFrame frame;
        frame.pixels.assign(16 * 8, 5);
        ASSERT_TRUE(fixtures::writePaletteAvi("resource/video/avi/mech1.avi", 16, 8, {frame}));
        // The fixture and the menu code share one dispatcher: the tests look through disp at what
        // the code does through the global.
        disp = iscreen_dispatcher = new iScreenDispatcher;
        mainScreen = iscreen_create_screen("Main Screen", nullptr);
        disp->push_front(mainScreen);
        auto* id = new iScrIdEntry;
        id->name = "Main Screen";
        id->record = mainScreen;
        disp->ids.push_front(id);
        // jumpTo hangs its event on the current screen, so this must be set before the first jump.
        disp->curScreen = mainScreen;
        iscreen_bump_open();
        iscreen_calls.extScreenHook = iscreen_ext_screen_hook;  // as the menus' start sets it
    }
    void TearDown() override {
        iscreen_hfonts[0] = nullptr;
        iscreen_bump_close();
    }

    // Runs a one-step event of the current screen whose one command is "jump_ext_scr" to the name.
    void jumpTo(const char* name) {
        auto* e = new iScrEvent;
        auto* c = new iScrCommand;
        c->code = 17;
        c->stringParam = name;
        c->hasString = true;
        e->add_command(c);
        disp->curScreen->add_event(e);
        // The event is put into its running state by hand, with both the flag and runningEvent, so
        // that a single run_event call carries out the jump. Callers check curScreen straight
        // afterwards.
        e->flags |= ISCR_EV_RUNNING;
        disp->runningEvent = e;
        disp->run_event(e);
    }
};

// Builds the screen directly instead of through a jump, so the dispatcher never gets it here and
// the test itself must delete it at the end.
TEST_F(TestScreen, TheCodedScreenHoldsTheObjectsEventsAndValuesOfItsDescription) {
    iScrScreen* s = iscreen_build_test_screen();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->name, "ExtScreen01");

    // The screen's own event: hide, jump to "Main Screen", rise.
    const iScrEvent* own = only<iScrEvent>(s->events);
    // The three commands follow one another: 0 + 3 = 3 starts the jump, 3 + 1 = 4 starts the rise,
    // and 4 + 3 = 7 is the length of the event.
    EXPECT_EQ(own->time, 7);
    EXPECT_EQ(keysOf(own), (std::vector<int>{44, 40, 41}));
    EXPECT_EQ(commandsOf(own), (std::vector<CommandView>{{5, 0, 3, "", 0}, {7, 3, 1, "Main Screen", 0},
                                                         {4, 4, 3, "", 0}}));

    // Looks an object up by name and gives nullptr when there is none, so each caller asserts the
    // result before using it.
    auto object = [&](const char* name) -> iScrObject* {
        iScrObject* found = nullptr;
        iscreen_each<iScrObject>(s->objects, [&](iScrObject* o) {
            if (o->name == name)
                found = o;
        });
        return found;
    };
    // The terrain object is not among these four; it is kept in terrainObjects and checked
    // separately below.
    EXPECT_EQ(s->objects.count, 4);

    iScrObject* coin = object("Obj00");
    ASSERT_NE(coin, nullptr);
    auto* bitmap = only<iScrBitmapElement>(coin->elements);
    EXPECT_EQ(bitmap->kind, ISCR_BITMAP);
    EXPECT_STREQ(bitmap->curName, "bitmap/coin.bmp");
    EXPECT_EQ(bitmap->nullLevel, -10);
    EXPECT_EQ(bitmap->bmpNullLevel, 145);
    EXPECT_EQ(bitmap->sizeX, 24);  // the layout read the picture's size
    EXPECT_EQ(bitmap->sizeY, 20);
    EXPECT_TRUE(coin->flags & ISCR_OBJ_PLACED);
    const iScrEvent* scale = only<iScrEvent>(coin->events);
    // The two scalings fill 10 + 10 = 20 and the event lasts one longer.
    EXPECT_EQ(scale->time, 21);
    EXPECT_EQ(keysOf(scale), (std::vector<int>{-1, -2, 80}));
    EXPECT_EQ(commandsOf(scale), (std::vector<CommandView>{{9, 0, 10, "Obj00", 128}, {9, 10, 10, "Obj00", 256}}));

    // A static_cast keeps a null pointer null, so a missing object is still caught by the next
    // line. The cast proves nothing about the type; the isTrigger check does that before the
    // states are read.
    auto* trigger = static_cast<iScrTrigger*>(object("Test trigger"));
    ASSERT_NE(trigger, nullptr);
    ASSERT_TRUE(trigger->isTrigger);
    EXPECT_EQ(trigger->y, 250);
    EXPECT_EQ(trigger->numState, 3);
    // Fatal on purpose, since the loop below indexes three states.
    ASSERT_EQ(trigger->states.size(), 3u);
    const char* const texts[3] = {"FIRST", "SECOND", "THIRD"};
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        auto* t = static_cast<iScrStringElement*>(trigger->states[static_cast<size_t>(n)]);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->kind, ISCR_STRING);
        EXPECT_STREQ(t->text, texts[n]);
        EXPECT_EQ(t->sizeY, 16);  // measured in the relief font
    }
    const iScrEvent* change = only<iScrEvent>(trigger->events);
    EXPECT_EQ(change->time, 5);
    EXPECT_EQ(keysOf(change), (std::vector<int>{-1, -2, 84}));
    EXPECT_EQ(commandsOf(change), (std::vector<CommandView>{{12, 0, 5, "Test trigger", 0}}));

    iScrObject* terrain = only<iScrObject>(s->terrainObjects);
    EXPECT_EQ(terrain->name, "TERRAIN_OBJECT");
    EXPECT_EQ(terrain->y, 150);
    auto* ground = only<iScrTerrainElement>(terrain->elements);
    EXPECT_EQ(ground->kind, ISCR_TERRAIN);
    EXPECT_EQ(ground->sizeX, 80);
    EXPECT_EQ(ground->sizeY, 80);
    EXPECT_EQ(ground->scale, 128);
    EXPECT_EQ(ground->nullLevel, 20);
    EXPECT_EQ(ground->mapY, 150);  // placed by the layout

    iScrObject* bar = object("Scroller object");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->y, 350);
    auto* scroller = only<iScrScrollerElement>(bar->elements);
    EXPECT_EQ(scroller->name, "Test scroller");
    EXPECT_STREQ(scroller->curName, "bitmap/scroller.bmp");
    EXPECT_EQ(scroller->value, 3);
    EXPECT_EQ(scroller->maxValue, 8);
    EXPECT_EQ(scroller->dir, 2);
    EXPECT_EQ(scroller->space, 2);
    EXPECT_EQ(scroller->bmpNullLevel, 110);
    // With the 6 pixel wide picture from SetUp, a space of 2 and a maximum of 8 this is 8 * 10 =
    // 80.
    EXPECT_EQ(scroller->sizeX, (6 + 2) * (8 + 2));  // a cell per value and two more, each picture and space
    const iScrEvent* slide = only<iScrEvent>(bar->events);
    EXPECT_EQ(slide->time, 5);
    EXPECT_EQ(keysOf(slide), (std::vector<int>{-1, -2}));
    EXPECT_EQ(commandsOf(slide), (std::vector<CommandView>{{11, 0, 5, "Test scroller", 0}}));

    iScrObject* video = object("AVI object");
    ASSERT_NE(video, nullptr);
    auto* avi = only<iScrAviElement>(video->elements);
    EXPECT_EQ(avi->name, "Test AVI");
    EXPECT_STREQ(avi->curName, "avi/mech1.avi");
    EXPECT_EQ(avi->borderSize, 16);
    EXPECT_EQ(avi->borderLevel, 20);
    EXPECT_EQ(avi->nullLevel, 83);
    EXPECT_EQ(video->events.count, 0);

    // Linking comes after the checks, so they see the commands as built, with targets given by
    // name.
    xtAbortOnFailure(s->link());
    delete s;
}

// The first jump must create and link the screen; the second must find the same record again.
TEST_F(TestScreen, AJumpToExtScreen01BuildsItOnceAndLinksItsTargets) {
    jumpTo("ExtScreen01");
    iScrScreen* s = disp->find_ext_screen("ExtScreen01");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(disp->curScreen, s);
    // The jump to "Main Screen" and the object commands are resolved to their records.
    const iScrEvent* own = only<iScrEvent>(s->events);
    // Starts false, so an event without any command of code 7 fails as well as one whose target is
    // wrong.
    bool jumpLinked = false;
    iscreen_each<iScrCommand>(own->commands, [&](iScrCommand* c) {
        if (c->code == 7)
            jumpLinked = c->target == mainScreen;
    });
    EXPECT_TRUE(jumpLinked);
    EXPECT_NE(s->find("Test scroller"), nullptr);
    EXPECT_NE(s->find("Test AVI"), nullptr);
    // Every object of the screen it opens starts at level 0.
    iscreen_each<iScrObject>(s->objects, [](iScrObject* o) { EXPECT_EQ(o->level, 0) << o->name; });

    // Back to the starting screen, so the second jump repeats the first. One entry in extScreens
    // and the same pointer show that nothing was built again.
    disp->curScreen = mainScreen;
    jumpTo("ExtScreen01");
    EXPECT_EQ(disp->extScreens.count, 1);
    EXPECT_EQ(disp->curScreen, s);
}

// In this fixture the screen comes out without objects or events, and asking for it must not
// create ExtScreen01 as a side effect.
TEST_F(TestScreen, ExtScreen00IsACopyOfTheTemplateOrEmpty) {
    jumpTo("ExtScreen00");
    iScrScreen* empty = disp->find_ext_screen("ExtScreen00");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->objects.count, 0);
    EXPECT_EQ(empty->events.count, 0);
    EXPECT_EQ(disp->find_ext_screen("ExtScreen01"), nullptr);
}

// The failure ends the process with exit code 1, so the jump runs in a child to keep the test
// program alive.
TEST_F(TestScreen, AMissingPictureOfTheCodedScreenEndsWithItsRecord) {
    const fixtures::ChildResult r = fixtures::runInChild([&] {
        // Removed only after SetUp has written it, which leaves this picture as the one file the
        // screen lacks.
        std::remove("bitmap/coin.bmp");
        jumpTo("ExtScreen01");
    });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.log.find("Subj:File name:bitmap/coin.bmp"), std::string::npos) << r.log;
}

}  // namespace
