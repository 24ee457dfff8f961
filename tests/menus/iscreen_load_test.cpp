// The menu script loader: keywords and blocks, the block stack, names, text files, terrain elements, linking
// and the failures it returns with the reader's offset.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "fixtures/child.h"
#include "fixtures/le_bytes.h"
#include "fixtures/menu_map_writer.h"
#include "fixtures/packed_file_writer.h"
#include "fixtures/scb_writer.h"
#include "fixtures/tempdir.h"
#include "fixtures/video_writer.h"
#include "menus/hfont.h"
#include "menus/iscreen_load.h"
#include "menus/menus_state.h"

namespace {

using fixtures::ScbAlign;
using fixtures::ScbCommand;
using fixtures::ScbElementKind;
using fixtures::ScbWriter;

// Builds menu scripts in memory, runs them through the loader and looks at the objects or the
// failure that comes back. Loading also needs the menu font on disk, so each test works in a
// temporary directory with a blank one.
class ScriptLoad : public testing::Test {
protected:
    fixtures::TempDir dir;
    fixtures::ScopedChdir here{dir.path()};

    void SetUp() override {
        fixtures::writeBlankMenuFont();  // every character 10 + space - 3 - 3 wide, 16 high
    }

    // For scripts the writer can build block by block.
    static XLoadStatus load(const ScbWriter& w) { return iscreen_load_script_bytes("t.scb", w.plainFile()); }
    // For token streams given as raw bytes, where a test needs an order of words that a proper
    // script would not have.
    static XLoadStatus loadRaw(const std::vector<uint8_t>& tokens) {
        return iscreen_load_script_bytes("t.scb", fixtures::scbFile(tokens, false));
    }
};

// Script words are 32-bit little-endian, negative ones in two's complement.
std::vector<uint8_t> le32(std::initializer_list<int32_t> values) {
    std::vector<uint8_t> out;
    for (int32_t v : values)
        fixtures::putLE32(out, static_cast<uint32_t>(v));
    return out;
}

// A screen "Main" at offset 0 with one object "Obj" and its default names, around `body` written into the object.
template <typename Body>
ScbWriter oneScreen(Body body) {
    ScbWriter w;
    w.screen("Main").defaultObj("Obj");
    w.object("Obj").x(100).y(100);
    body(w);
    w.close().close().defaultScr("Main").end();
    return w;
}

// Looks in the current screen only and gives null when there is none. The cast is not checked, so
// the name has to be that of an object or a trigger.
iScrObject* objectNamed(const char* name) {
    iScrScreen* s = iscreen_dispatcher->curScreen;
    return s ? static_cast<iScrObject*>(s->find(name)) : nullptr;
}

// Ids are given to names in the order they are met, starting at 2, so Main gets 2 and Obj 3. Many
// tests below fetch their objects from iscreen_id_table by these two numbers.
TEST_F(ScriptLoad, OneScreenWithItsDefaultObjectLoadsSelectedAndCurrent) {
    ScbWriter w = oneScreen([](ScbWriter& w) {
        w.selectableObj().element(ScbElementKind::STRING).string("Go").close();
    });
    ASSERT_TRUE(load(w).ok());
    ASSERT_NE(iscreen_dispatcher, nullptr);
    EXPECT_EQ(iscreen_dispatcher->count, 1);
    iScrScreen* s = iscreen_dispatcher->curScreen;
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->name, "Main");
    EXPECT_EQ(s->id, 2);
    iScrObject* o = objectNamed("Obj");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->id, 3);
    EXPECT_EQ(s->selected, o);
    EXPECT_EQ(s->defaultObj, o);
    EXPECT_TRUE(o->flags & ISCR_OBJ_SELECTED);
    EXPECT_TRUE(o->flags & ISCR_OBJ_SELECTABLE);
    EXPECT_EQ(iscreen_id_table[2], s);
    EXPECT_EQ(iscreen_id_table[3], o);
    EXPECT_EQ(iscreen_id_table[0], nullptr);
    // The relief fonts are freed once the script is built.
    EXPECT_EQ(iscreen_hfonts[0], nullptr);
}

// The value is the reader's position just after the offending word. Three words of 4 bytes are
// read, and 17 + 12 = 29; the next test has the same 17 ahead of its tokens.
TEST_F(ScriptLoad, AnOptionInTheWrongBlockIsMisplacedWithTheReadOffset) {
    XLoadStatus s = loadRaw(le32({8, 2, 58, 5}));
    EXPECT_STREQ(s.message, "Misplaced option...");
    EXPECT_EQ(s.value, 29);
    EXPECT_EQ(s.subject, "y");
    // A failed load leaves no half-built dispatcher behind.
    EXPECT_EQ(iscreen_dispatcher, nullptr);
}

TEST_F(ScriptLoad, MinusOneIsAnUnknownKeyword) {
    // A screen opener, then its name as a length, the letter and a zero: 4 + 4 + 2 bytes. With the
    // 4 of the bad word that makes 14, and 17 + 14 = 31.
    std::vector<uint8_t> t = le32({7});
    fixtures::putLE32(t, 1);
    t.push_back('S');
    t.push_back(0);
    for (uint8_t b : le32({-1}))
        t.push_back(b);
    XLoadStatus s = loadRaw(t);
    EXPECT_STREQ(s.message, "Unknown keyword...");
    EXPECT_EQ(s.value, 31);
}

// Each case breaks one rule of how blocks may nest or what may stand in them. In these streams 0
// closes a block, 3 opens an event, 4 an element, 5 an object, 6 a trigger and 7 a screen; 67 is
// num_state, 68 a state and 69 the string kind.
TEST_F(ScriptLoad, BlockFailures) {
    struct Case {
        const char* name;
        std::vector<int32_t> tokens;  // 7 and 5 take the name "N" (written below)
        const char* message;
    };
    auto build = [](const std::vector<int32_t>& tokens) {
        ScbWriter w;
        for (size_t i = 0; i < tokens.size(); ++i) {
            w.rawValue(tokens[i]);
            // Openers 5, 6 and 7 need a name, made unique by its index so that no case fails on a
            // duplicate instead. The test looks at values and not at meaning, so an operand in the
            // table must not be 5, 6 or 7.
            if (tokens[i] == 5 || tokens[i] == 6 || tokens[i] == 7)
                w.rawString("N" + std::to_string(i));
        }
        w.end();
        return w.tokens();
    };
    const Case cases[] = {
        {"top-level event", {3, 0}, "Can't link object..."},
        {"element in element", {5, 4, 69, 4, 69}, "Can't nest object..."},
        {"object in object", {7, 5, 5, 0}, "Bad object link..."},
        {"element in a screen", {7, 4, 69, 0}, "Can't link object..."},
        {"event in an event", {7, 3, 3, 0}, "Bad object link..."},
        {"element of an unknown kind", {5, 4, 72}, "Unknown keyword..."},
        {"state out of range", {6, 68, 2, 69}, "Trigger state value out of range..."},
        {"negative state", {6, 68, -1, 69}, "Trigger state value out of range..."},
        {"num_state twice", {6, 67, 3, 67, 3}, "Trigger already inited..."},
        {"num_state outside a trigger", {5, 67, 3}, "Misplaced option..."},
        {"command word -1", {3, 2, -1}, "Bad command code..."},
        {"a closing brace at the top", {0}, "Can't link object..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XLoadStatus s = loadRaw(build(c.tokens));
        EXPECT_STREQ(s.message, c.message);
        EXPECT_EQ(iscreen_dispatcher, nullptr);
    }
}

TEST_F(ScriptLoad, NegativeScrollerDirectionAndUnknownNamesFail) {
    ScbWriter a;
    // The two close calls end the scroller and the object; the object stands outside any screen,
    // which is allowed.
    a.object("O").elementScroller("sc").dir(-1).close().close().end();
    EXPECT_STREQ(load(a).message, "Bad scroller direction...");
    // A scroller of more cells than the screen has pixels across, or of a negative count, is refused.
    for (int max : {801, -1, 0x7FFFFFFF}) {
        ScbWriter m;
        m.object("O").elementScroller("sc").maxValue(max).close().close().end();
        EXPECT_STREQ(load(m).message, "Bad scroller max_value...") << max;
    }
    ScbWriter b;
    // Names are looked up after the whole script has been read, so an unknown one fails with the
    // name as its subject.
    b.screen("S").defaultObj("Nobody").close().defaultScr("S").end();
    XLoadStatus s = load(b);
    EXPECT_STREQ(s.message, "Object not found...");
    EXPECT_EQ(s.subject, "Nobody");
    // The first close ends the command and the second the event.
    ScbWriter c = oneScreen([](ScbWriter& w) { w.event().key(1).evCommObject(ScbCommand::rise_obj, "Ghost").close().close(); });
    s = load(c);
    EXPECT_STREQ(s.message, "Object not found...");
    EXPECT_EQ(s.subject, "Ghost");
    // A name that is a screen does not stand for an object.
    ScbWriter d = oneScreen([](ScbWriter& w) { w.event().evCommObject(ScbCommand::rise_obj, "Main").close().close(); });
    EXPECT_STREQ(load(d).message, "Object not found...");
    // A text element is not a video.
    ScbWriter e = oneScreen([](ScbWriter& w) {
        w.element(ScbElementKind::STRING).id("label").string("x").close();
        w.event().evCommElement(ScbCommand::play_avi, "label").close().close();
    });
    s = load(e);
    EXPECT_STREQ(s.message, "Object not found...");
    EXPECT_EQ(s.subject, "label");
}

// Objects inside objects are wrong as well, but that is found only when a block closes and is
// linked to its parent. With no closing brace in the stream, the depth of the stack is the first
// thing to fail.
TEST_F(ScriptLoad, TheSeventeenthNestedOpenerOverflowsTheStack) {
    auto nested = [](int objects) {
        ScbWriter w;
        w.rawValue(7).rawString("S");
        for (int i = 0; i < objects; ++i)
            w.rawValue(5).rawString("O" + std::to_string(i));
        w.end();
        return w.tokens();
    };
    // 1 + 15 openers push 15 entries; the stream then ends with the blocks open.
    XLoadStatus fifteen = loadRaw(nested(15));
    // Sixteen openers still fail for another reason, so only the overflow message is ruled out.
    EXPECT_STRNE(fifteen.message ? fifteen.message : "", "iStack overflow...");
    XLoadStatus s = loadRaw(nested(16));
    EXPECT_STREQ(s.message, "iStack overflow...");
    EXPECT_EQ(s.value, -1);
}

// Whether a word is followed by an operand depends on the open block. Had scale taken one here, it
// would have swallowed the 66 and the flag would be missing.
TEST_F(ScriptLoad, ScaleOutsideATerrainBlockReadsNoOperand) {
    ScbWriter w = oneScreen([](ScbWriter& w) {
        // 101 then 66: "no_fon" is read as the next keyword.
        w.rawValue(101).rawValue(66);
    });
    ASSERT_TRUE(load(w).ok());
    EXPECT_TRUE(objectNamed("Obj")->flags & ISCR_OBJ_NO_FON);
}

// The word 62 sets the flag that is checked. Finding it set shows that the four words before it
// were passed over one at a time, without any of them taking its neighbour as an operand.
TEST_F(ScriptLoad, CommandWordsAndOperandWordsWhereAKeywordIsExpectedAreSkipped) {
    ScbWriter w = oneScreen([](ScbWriter& w) { w.rawValue(13).rawValue(70).rawValue(1).rawValue(500).rawValue(62); });
    ASSERT_TRUE(load(w).ok());
    EXPECT_TRUE(objectNamed("Obj")->flags & ISCR_OBJ_NOT_UNLOCK);
}

// Empty lines make no element and leave no gap, so Y stands one line below X at 7 + 16 = 23. The
// spacing, font and null level written before the text are handed on to each string.
TEST_F(ScriptLoad, TextFilesMakeOneStringPerNonEmptyLine) {
    const std::string text = "X\r\n\r\n\r\nY\n";
    fixtures::writeFile("lines.txt", fixtures::packedForm(std::vector<uint8_t>(text.begin(), text.end())));
    ScbWriter w = oneScreen([](ScbWriter& w) { w.space(7).font(0).nullLevel(33).text("lines.txt"); });
    // Reading and finishing are called apart here, as the positions have to be checked before the
    // layout changes them.
    ASSERT_TRUE(iscreen_read_script_bytes("t.scb", w.plainFile()).ok());
    iScrObject* o = static_cast<iScrObject*>(iscreen_id_table[3]);
    ASSERT_EQ(o->elements.count, 2);
    // Elements are linked at the front, so the last line of the file is the head.
    auto* y = static_cast<iScrStringElement*>(o->elements.head);
    auto* x = static_cast<iScrStringElement*>(o->elements.head->next);
    EXPECT_STREQ(x->text, "X");
    EXPECT_STREQ(y->text, "Y");
    EXPECT_EQ(x->y, 0);
    EXPECT_EQ(y->y, 7 + 16);
    EXPECT_EQ(y->space, 7);
    EXPECT_EQ(y->nullLevel, 33);
    EXPECT_TRUE(y->flags & ISCR_EL_OBJ_ALIGN);
    ASSERT_TRUE(iscreen_finish_script().ok());
}

// A string element keeps 49 characters and an s_string 99, each with a closing zero after them.
// What does not fit is cut off without a failure, and the file's last line needs no line end.
TEST_F(ScriptLoad, ALongLineIsCutToTheStringBuffer) {
    const std::string text(70, 'a');
    fixtures::writeFile("long.txt", fixtures::packedForm(std::vector<uint8_t>(text.begin(), text.end())));
    ScbWriter w = oneScreen([](ScbWriter& w) {
        w.text("long.txt").element(ScbElementKind::S_STRING).string(std::string(120, 'b')).sizeX(10).sizeY(10).close();
    });
    ASSERT_TRUE(iscreen_read_script_bytes("t.scb", w.plainFile()).ok());
    iScrObject* o = static_cast<iScrObject*>(iscreen_id_table[3]);
    EXPECT_EQ(std::string(static_cast<iScrSStringElement*>(o->elements.head)->text), std::string(99, 'b'));
    EXPECT_EQ(std::string(static_cast<iScrStringElement*>(o->elements.head->next)->text), std::string(49, 'a'));
}

// Terrain stands in the script directly under a screen, but the screen keeps objects. The loader
// wraps the element in an object that takes over its position, leaving the element at 0, 0 inside
// it and its map position in mapX and mapY.
TEST_F(ScriptLoad, ATerrainElementBecomesATerrainObjectAtItsPosition) {
    ScbWriter w;
    w.screen("Main").defaultObj("Obj").screenOffs(0);
    w.object("Obj").x(10).y(10).sizeX(20).sizeY(20).close();
    w.scaledTerrain().x(120).y(30).sizeX(40).sizeY(20).scale(64).nullLevel(50).close();
    w.close().defaultScr("Main").end();
    ASSERT_TRUE(iscreen_read_script_bytes("t.scb", w.plainFile()).ok());
    auto* s = static_cast<iScrScreen*>(iscreen_id_table[2]);
    ASSERT_EQ(s->terrainObjects.count, 1);
    auto* o = static_cast<iScrObject*>(s->terrainObjects.head);
    EXPECT_EQ(o->x, 120);
    EXPECT_EQ(o->y, 30);
    // The wrapper has no name and takes id 1, below the ids that names are given.
    EXPECT_EQ(o->id, 1);
    EXPECT_EQ(o->owner, s);
    ASSERT_EQ(o->elements.count, 1);
    auto* t = static_cast<iScrTerrainElement*>(o->elements.head);
    EXPECT_EQ(t->kind, ISCR_TERRAIN);
    EXPECT_EQ(t->x, 0);
    EXPECT_EQ(t->y, 0);
    EXPECT_EQ(t->mapX, 120);
    EXPECT_EQ(t->mapY, 30);
    EXPECT_EQ(t->scale, 64);
    EXPECT_EQ(t->nullLevel, 50);
    // The target starts equal to the present level, so there is no change of level under way.
    EXPECT_EQ(t->targetNullLevel, 50);
    // Laid out, the object keeps its corner as its base and its element stays on the same map point.
    ASSERT_TRUE(iscreen_finish_script().ok());
    EXPECT_EQ(o->baseX, 120);
    EXPECT_EQ(o->baseY, 30);
    EXPECT_EQ(t->mapX, 120);
    EXPECT_EQ(t->mapY, 30);
    // Checked as a sum, because a layout may move the object's edge and shift the element back by
    // the same amount.
    EXPECT_EQ(o->x + t->x, 120);
}

// Each object is closed at once, which keeps the block stack flat and leaves the id table as the
// only limit. The ids end at 2 + 2045 = 2047 entries; one name more would make 2048 and is
// refused.
TEST_F(ScriptLoad, TheTwoThousandFortyEighthNameOverflowsTheIdTable) {
    auto names = [](int objects) {
        ScbWriter w;
        for (int i = 0; i < objects; ++i)
            w.object("O" + std::to_string(i)).close();
        w.end();
        return w;
    };
    // 2 + 2045 names fit; the stream has no screen, so it then fails on the missing default screen.
    XLoadStatus fits = load(names(2045));
    EXPECT_STREQ(fits.message, "Object not found...");
    XLoadStatus s = load(names(2046));
    EXPECT_STREQ(s.message, "ID table overflow...");
}

// Both objects are closed and stand side by side, so it is the shared name table that refuses the
// second and not the nesting.
TEST_F(ScriptLoad, DuplicateNamesFail) {
    ScbWriter w;
    w.object("Twice").close().object("Twice").close().end();
    XLoadStatus s = load(w);
    EXPECT_STREQ(s.message, "Duplicate object ID...");
    EXPECT_EQ(s.subject, "Twice");
}

// One command from each operand group, so a group read with the wrong number of words would shift
// everything behind it. The checks then follow the links from the object to its event and on to
// the keys and commands.
TEST_F(ScriptLoad, CommandsReadTheOperandsOfTheirGroup) {
    fixtures::PaletteFrame frame;
    frame.pixels.assign(8 * 4, 1);
    fixtures::makeDirs("resource/video");
    // The element names just film.avi, and the file lies under resource/video. The other.avi of
    // change_avi is not written: the command only stores that name.
    ASSERT_TRUE(fixtures::writePaletteAvi("resource/video/film.avi", 8, 4, {frame}));
    ScbWriter w = oneScreen([](ScbWriter& w) {
        w.elementScroller("bar").sizeX(30).sizeY(8).close();
        w.elementAvi("film").aviFile("film.avi").close();
        w.event().scancode(57).key(-1).time(9).ifSelected().multiEvent();
        w.evCommSendAciData(5, 77).time(3).startTime(2).eventLine(4).close();
        w.evCommIntIntInt(ScbCommand::ml_event, 1, 2, 3).close();
        w.evCommElementString(ScbCommand::change_avi, "film", "other.avi").close();
        w.evCommScroller(ScbCommand::change_scroller, "bar").close();
        w.evCommScreenInt(ScbCommand::next_text, "Main", 6).close();
        // SELECTED_OBJ is a reserved word and not the name of an object. It gets id 0 and a null
        // target, so the load does not tie the command to one object.
        w.evCommObject(ScbCommand::rise_obj, "SELECTED_OBJ").close();
        w.evComm(ScbCommand::exit_event).close();
        w.close();
    });
    ASSERT_TRUE(load(w).ok());
    iScrObject* o = objectNamed("Obj");
    ASSERT_EQ(o->events.count, 1);
    auto* ev = static_cast<iScrEvent*>(o->events.head);
    EXPECT_EQ(ev->time, 9);
    EXPECT_EQ(ev->flags, ISCR_EV_IF_SELECTED | ISCR_EV_MULTI);
    ASSERT_EQ(ev->keys.count, 2);
    // Keys are linked newest first like the commands, so the -1 added after 57 is the head.
    EXPECT_EQ(static_cast<iScrKey*>(ev->keys.head)->code, -1);
    EXPECT_EQ(static_cast<iScrKey*>(ev->keys.tail)->code, 57);
    ASSERT_EQ(ev->commands.count, 7);
    // Newest first: exit_event, rise_obj, next_text, change_scroller, change_avi, ml_event, send_aci_data.
    std::vector<iScrCommand*> c;
    iscreen_each<iScrCommand>(ev->commands, [&](iScrCommand* x) { c.push_back(x); });
    EXPECT_EQ(c[0]->code, 28);
    // A command without operands has -1 for both the kind and the id, which keeps it apart from
    // the reserved id 0.
    EXPECT_EQ(c[0]->targetKind, -1);
    EXPECT_EQ(c[0]->targetId, -1);
    EXPECT_EQ(c[1]->code, 1);
    EXPECT_EQ(c[1]->targetId, 0);
    EXPECT_EQ(c[1]->target, nullptr);
    EXPECT_EQ(c[2]->code, 33);
    EXPECT_EQ(c[2]->target, iscreen_dispatcher->curScreen);
    EXPECT_EQ(c[2]->param[0], 6);
    EXPECT_EQ(c[3]->targetKind, ISCR_TARGET_SCROLLER);
    // For named targets the loader stores the pointer itself, found under the same name in the
    // current screen.
    EXPECT_EQ(c[3]->target, iscreen_dispatcher->curScreen->find("bar"));
    EXPECT_EQ(c[4]->stringParam, "other.avi");
    EXPECT_EQ(c[4]->targetKind, ISCR_TARGET_ELEMENT);
    EXPECT_EQ(c[5]->param[0], 1);
    EXPECT_EQ(c[5]->param[1], 2);
    EXPECT_EQ(c[5]->param[2], 3);
    EXPECT_EQ(c[6]->code, 22);
    EXPECT_EQ(c[6]->param[0], 5);
    // The second operand, 77, does not show up in param[1], which reads 0.
    EXPECT_EQ(c[6]->param[1], 0);
    EXPECT_EQ(c[6]->time, 3);
    EXPECT_EQ(c[6]->startTime, 2);
    EXPECT_EQ(c[6]->eventLine, 4);
}

// The states are written in the order 0, 2, 1 to show that each is stored under its number and not
// by its place in the script. All three are elements of the trigger, and hiding keeps only the
// current one, state 0, in view.
TEST_F(ScriptLoad, TriggerStatesAreStoredHiddenButTheCurrentOne) {
    ScbWriter w;
    w.screen("Main").defaultObj("T");
    // num_state has to come before the states, as a state number is checked against it.
    w.trigger("T").x(50).y(50).numState(3);
    w.state(0, ScbElementKind::STRING).string("zero").close();
    w.state(2, ScbElementKind::STRING).string("two").close();
    w.state(1, ScbElementKind::STRING).string("one").close();
    w.close().close().defaultScr("Main").end();
    ASSERT_TRUE(load(w).ok());
    auto* t = static_cast<iScrTrigger*>(objectNamed("T"));
    ASSERT_TRUE(t->isTrigger);
    ASSERT_EQ(t->states.size(), 3u);
    EXPECT_EQ(t->elements.count, 3);
    EXPECT_STREQ(static_cast<iScrStringElement*>(t->states[2])->text, "two");
    EXPECT_FALSE(t->states[0]->flags & ISCR_EL_HIDDEN);
    EXPECT_TRUE(t->states[1]->flags & ISCR_EL_HIDDEN);
    EXPECT_TRUE(t->states[2]->flags & ISCR_EL_HIDDEN);
}

// The place in the script decides what a block becomes: an object outside a screen is global, has
// no owner and is found through the dispatcher, while one inside a screen belongs to it.
TEST_F(ScriptLoad, GlobalObjectsTextObjectsAndScreenOptions) {
    ScbWriter w;
    w.object("Cursor").x(5).y(5).promptText("hello").promptId(4).noFon().element(ScbElementKind::STRING).string("c").close().close();
    w.textObject(3, "Title", "file.txt");
    w.screen("Main").defaultObj("Obj").screenOffs(1248).blockGlobalObj().palFile("m.pal");
    w.object("Obj").x(10).y(20).sizeX(30).sizeY(20).promptText("Go on").element(ScbElementKind::STRING).string("A").close().close();
    w.close().defaultScr("Main").end();
    ASSERT_TRUE(load(w).ok());
    ASSERT_EQ(iscreen_dispatcher->globalObjects.count, 1);
    auto* g = static_cast<iScrObject*>(iscreen_dispatcher->globalObjects.head);
    EXPECT_EQ(g->name, "Cursor");
    EXPECT_EQ(g->owner, nullptr);
    EXPECT_EQ(g->promptText, "hello");
    EXPECT_EQ(g->promptId, 4);
    EXPECT_TRUE(g->flags & ISCR_OBJ_NO_FON);
    EXPECT_EQ(iscreen_dispatcher->find("Cursor"), g);
    ASSERT_EQ(iscreen_dispatcher->texts.count, 1);
    auto* t = static_cast<iScrTextObject*>(iscreen_dispatcher->texts.head);
    EXPECT_EQ(t->number, 3);
    EXPECT_EQ(t->title, "Title");
    EXPECT_EQ(t->fileName, "file.txt");
    iScrScreen* s = iscreen_dispatcher->curScreen;
    // block_global_obj is the flag with value 1, the one that keeps global objects from receiving
    // keys while this screen is current.
    EXPECT_EQ(s->flags, 1);
    EXPECT_EQ(s->palFile, "m.pal");
    iScrObject* o = objectNamed("Obj");
    // The screen offset is added once in the layout; the prompt covers the laid-out rectangle.
    EXPECT_EQ(o->x, 1248 + 10);
    // Only Obj's prompt is here; the global Cursor keeps its text to itself and adds nothing to
    // this screen.
    ASSERT_EQ(s->prompts.count, 1);
    auto* p = static_cast<XGR_Prompt*>(s->prompts.first);
    EXPECT_EQ(p->x, o->x);
    EXPECT_EQ(p->w, o->sizeX);
    EXPECT_STREQ(p->text, "Go on");
}

// A keyword's code is its index in the table, so putting a word in the middle would change the
// meaning of stored scripts. Case counts: "Scale" is not found and gives -1.
TEST(KeywordCode, WordsAreFoundByTheirPlaceInTheTable) {
    EXPECT_EQ(iscreen_keyword_code("}"), 0);
    EXPECT_EQ(iscreen_keyword_code("EvComm"), 2);
    EXPECT_EQ(iscreen_keyword_code("rise_obj"), 13);
    EXPECT_EQ(iscreen_keyword_code("scale"), 101);
    EXPECT_EQ(iscreen_keyword_code("text_object"), 119);
    EXPECT_EQ(iscreen_keyword_code("Scale"), -1);
    // A null word ends the process with exit code 1, so it is tried in a child and the message is
    // read from the child's log.
    fixtures::ChildResult r = fixtures::runInChild([] { iscreen_keyword_code(nullptr); });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.log.find("Abbort: Null ID pointer... code:1 val:-1"), std::string::npos) << r.log;
}

}  // namespace
