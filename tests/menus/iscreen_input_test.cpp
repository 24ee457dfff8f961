// Menu input: keys and clicks starting events, text input, the key ring, key names and the binding fields.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "fixtures/menu_map_writer.h"
#include "core/controls.h"
#include "lib/dozuve/xmouse.h"
#include "menus/hfont.h"
#include "menus/imap.h"
#include "menus/iscreen_bump.h"
#include "menus/iscreen_events.h"
#include "menus/iscreen_game_commands.h"
#include "menus/iscreen_input.h"
#include "menus/iscreen_records.h"
#include "menus/menus_state.h"
#include "menus/sdl_keys_case.h"

namespace {

// A dispatcher holding one empty current screen. Tests hang objects, events and text fields on it
// and then drive it in one of two ways: process_key hands a single key or click straight to the
// event search, while type goes through the key ring and a whole input step.
class Input : public testing::Test {
protected:
    menus_test::SdlKeys sdl;
    iScreenDispatcher* disp = nullptr;
    iScrScreen* screen = nullptr;

    void SetUp() override {
        ASSERT_TRUE(sdl.ok);
        // Kept in the global as well as in the member, because free functions such as
        // iscreen_bind_key and iscreen_game_command take no dispatcher argument.
        disp = iscreen_dispatcher = new iScreenDispatcher;
        screen = new iScrScreen;
        disp->push_front(screen);
        disp->curScreen = screen;
        // Paired with iscreen_bump_close in TearDown.
        iscreen_bump_open();
        iscreen_init_keybuf();
        // A global that the click test moves to 60, so it is set back for each test.
        iscreen_window_x = 0;
    }
    void TearDown() override {
        iscreen_bump_close();
    }

    // Builds the object by hand as a loaded script would leave it, with its owner set and linked
    // at the front of the list. The object made last is therefore at the head.
    iScrObject* object(int x, int y, int w, int h) {
        auto* o = new iScrObject;
        o->x = x;
        o->y = y;
        o->sizeX = w;
        o->sizeY = h;
        o->owner = screen;
        screen->objects.push_front(o);
        return o;
    }
    // Adds an event started by one key. A key of -1 stands for a mouse click, which also needs the
    // pointer to be over the object.
    iScrEvent* event(iScrObject* o, int key) {
        auto* e = new iScrEvent;
        e->add_key(key);
        o->add_event(e);
        return e;
    }
    // Puts a text element in an object of its own at the map corner. The flags are added to those
    // the constructor set, so a test names only what makes its field special.
    iScrSStringElement* field(const char* text, int flags = 0) {
        iScrObject* o = object(0, 0, 10, 10);
        auto* s = new iScrSStringElement;
        s->set_text(text);
        s->flags |= flags;
        o->add_element(s);
        return s;
    }
    // Presses (and releases) the keys, then runs one input step.
    void type(const std::vector<int>& keys) {
        // All keys enter the ring before the single input_step, so one step has to handle several
        // typed characters and their releases. An empty list still runs a step, which the cursor
        // blink test relies on.
        for (int k : keys) {
            iscreen_key_press(k);
            iscreen_key_release(k);
        }
        disp->input_step();
        disp->empty_queue();
    }
};

// While input runs, the cursor "_" is a real last character of the text. Letters go in before it,
// Backspace removes the one in front of it, and Return takes the cursor off.
TEST_F(Input, TypedLettersBackspaceAndReturnLeaveTheText) {
    iScrSStringElement* s = field("");
    disp->begin_input(s);
    disp->inputLimit = 10;
    EXPECT_STREQ(s->text, "_");
    type({SDL_SCANCODE_X});
    EXPECT_STREQ(s->text, "x_");
    type({SDL_SCANCODE_Y, SDL_SCANCODE_Z});
    EXPECT_STREQ(s->text, "xyz_");
    type({SDL_SCANCODE_BACKSPACE, SDL_SCANCODE_BACKSPACE});
    EXPECT_STREQ(s->text, "x_");
    EXPECT_TRUE(disp->flags & ISCR_D_INPUT);
    type({SDL_SCANCODE_RETURN});
    EXPECT_STREQ(s->text, "x");
    // Masking both flags checks two things at once: the done flag is set and the input flag is
    // gone.
    EXPECT_EQ(disp->flags & (ISCR_D_INPUT | ISCR_D_INPUT_DONE), ISCR_D_INPUT_DONE);
}

// With a limit of 3 the text may hold two letters and the cursor, so of A, B, C, D the last two
// are refused. Escape then puts back the text from before begin_input, here an empty one.
TEST_F(Input, TheLimitCountsTheCursorAndEscapeRestores) {
    iScrSStringElement* s = field("");
    disp->begin_input(s);
    disp->inputLimit = 3;
    type({SDL_SCANCODE_A, SDL_SCANCODE_B, SDL_SCANCODE_C, SDL_SCANCODE_D});
    EXPECT_STREQ(s->text, "ab_");
    type({SDL_SCANCODE_ESCAPE});
    EXPECT_STREQ(s->text, "");
    EXPECT_FALSE(disp->flags & ISCR_D_INPUT);
}

// The 97 letters, one "a" and the cursor make 99 characters, which with the closing zero fill 100
// bytes. B and C are refused although the limit of 30000 would let them in.
TEST_F(Input, ALimitBeyondTheBufferStopsAtTheBuffer) {
    iScrSStringElement* s = field(std::string(97, 'q').c_str());
    disp->begin_input(s);
    disp->inputLimit = 30000;
    type({SDL_SCANCODE_A, SDL_SCANCODE_B, SDL_SCANCODE_C});
    EXPECT_EQ(std::string(s->text), std::string(97, 'q') + "a_");
}

TEST_F(Input, ANumberFieldIgnoresLetters) {
    iScrSStringElement* s = field("", ISCR_EL_NUMBER_TEXT);
    disp->begin_input(s);
    disp->inputLimit = 10;
    type({SDL_SCANCODE_A, SDL_SCANCODE_5, SDL_SCANCODE_Q, SDL_SCANCODE_7});
    EXPECT_STREQ(s->text, "57_");
}

// SDL's scancodes run from 1 to 9 with 0 after them, not before, so a range check written in
// character order would lose a digit. The slash and the semicolon are near neighbours of the
// digits in ASCII and must stay out. The limit of 20 is more than the 12 keys, so it refuses
// nothing here.
TEST_F(Input, ANumberFieldTakesEveryDigitAndNothingBesideThem) {
    iScrSStringElement* s = field("", ISCR_EL_NUMBER_TEXT);
    disp->begin_input(s);
    disp->inputLimit = 20;
    type({SDL_SCANCODE_SLASH, SDL_SCANCODE_1, SDL_SCANCODE_2, SDL_SCANCODE_3, SDL_SCANCODE_4, SDL_SCANCODE_5,
          SDL_SCANCODE_6, SDL_SCANCODE_7, SDL_SCANCODE_8, SDL_SCANCODE_9, SDL_SCANCODE_0, SDL_SCANCODE_SEMICOLON});
    EXPECT_STREQ(s->text, "1234567890_");
}

// A STRING element takes only the characters its relief font draws: a glyph that is all blank (128) or past the
// font's last code is refused, the blank always taken.
class StringInput : public Input {
protected:
    // The global font slot points at this member, so the slot must be cleared before the fixture
    // goes away.
    HFont font;
    iScrStringElement* string = nullptr;

    void SetUp() override {
        Input::SetUp();
        // Codes 0 .. 127, 10 x 16; only 'a' and 'b' carry a raised bar.
        fixtures::FnhFont f = fixtures::blankReliefFont(10, 16);
        // The table is sized for codes 0 to 127 and last must agree with it. Characters such as
        // 'c' and '1' are thus inside the font but have blank glyphs.
        f.glyphs.resize(128);
        f.last = 127;
        for (const char c : {'a', 'b'}) {
            fixtures::FnhGlyph& g = f.glyphs[static_cast<size_t>(c)];
            g.sx = 10, g.sy = 16, g.flags = 0;
            // One byte for each pixel of the 10 x 16 cell, all at 128, the level without relief.
            g.bytes.assign(160, 128);
            // Row 8, column 5 of the cell (8 x 10 + 5). A single byte off 128 is enough for the
            // glyph to count as drawn.
            g.bytes[85] = 168;
        }
        const std::vector<uint8_t> bytes = fixtures::encodeFnh(f);
        ASSERT_TRUE(font.load_bytes("f.fnh", bytes.data(), bytes.size()).ok());
        // Slot 0 is the one that string->font = 0 below selects.
        iscreen_hfonts[0] = &font;
        iScrObject* o = object(0, 0, 10, 10);
        string = new iScrStringElement;
        string->font = 0;
        o->add_element(string);
    }
    void TearDown() override {
        // Cleared while the font still exists; otherwise the global would point at a destroyed
        // member in the next test.
        iscreen_hfonts[0] = nullptr;
        Input::TearDown();
    }
};

// Of the keys a, c, blank, z, b, 1 only a and b have relief. The blank has an empty glyph like c,
// z and 1 but is let through as an exception, which gives "a b".
TEST_F(StringInput, CharactersTheFontLacksAreRefusedAndTheBlankIsTaken) {
    disp->begin_input(string);
    disp->inputLimit = 10;
    EXPECT_STREQ(string->text, "_");
    type({SDL_SCANCODE_A, SDL_SCANCODE_C, SDL_SCANCODE_SPACE, SDL_SCANCODE_Z, SDL_SCANCODE_B, SDL_SCANCODE_1});
    EXPECT_STREQ(string->text, "a b_");
    type({SDL_SCANCODE_RETURN});
    EXPECT_STREQ(string->text, "a b");
}

TEST_F(StringInput, TheCursorBlinksOnStepsWithoutATypedKeyAndTheBlinkIsUsedUp) {
    disp->begin_input(string);
    disp->inputLimit = 10;
    type({SDL_SCANCODE_A});
    ASSERT_STREQ(string->text, "a_");
    // No blink asked: the cursor stays.
    type({});
    EXPECT_STREQ(string->text, "a_");
    // A blink with no key: the cursor turns into a blank, the next blink back into "_"; each blink is used up.
    iscreen_cursor_blink = 1;
    type({});
    EXPECT_STREQ(string->text, "a ");
    EXPECT_EQ(iscreen_cursor_blink, 0);
    // No new blink was asked, so the blank stays: the cursor changes once for each request and not
    // on each step.
    type({});
    EXPECT_STREQ(string->text, "a ");
    iscreen_cursor_blink = 1;
    type({});
    EXPECT_STREQ(string->text, "a_");
    // A step that typed a character does not blink, but the blink is used up all the same.
    iscreen_cursor_blink = 1;
    type({SDL_SCANCODE_B});
    EXPECT_STREQ(string->text, "ab_");
    EXPECT_EQ(iscreen_cursor_blink, 0);
}

// The key taken by a binding field reaches the binding through iscreen_last_input_key: the input
// step stores it there and iscreen_bind_key reads it. Escape is stored too, and iscreen_bind_key
// has to leave the binding alone when it finds it.
TEST_F(Input, EscapeWhileBindingKeepsTheBinding) {
    controls_create();
    controls_set_binding(3, SDL_SCANCODE_W, 0);
    iScrSStringElement* s = field("W", ISCR_EL_KEY_TEXT);
    disp->begin_input(s);
    // A key field shows the cursor alone instead of adding it after the old name, as the pressed
    // key replaces the whole text.
    EXPECT_STREQ(s->text, "_");
    type({SDL_SCANCODE_ESCAPE});
    EXPECT_STREQ(s->text, "W");
    // 41 is SDL_SCANCODE_ESCAPE.
    EXPECT_EQ(iscreen_last_input_key, 41);
    iscreen_bind_key(3, 0);
    EXPECT_EQ(controls_binding(3, 0), SDL_SCANCODE_W);

    // Another key names itself and ends the input; a joystick field refuses keyboard keys.
    disp->flags = 0;
    disp->begin_input(s);
    type({SDL_SCANCODE_Q});
    EXPECT_STREQ(s->text, "Q");
    EXPECT_EQ(iscreen_last_input_key, SDL_SCANCODE_Q);
    s->flags |= ISCR_EL_JOYSTICK_TEXT;
    disp->flags = 0;
    disp->begin_input(s);
    // Both keys arrive in the same step. Q is passed over without ending the input, and the
    // joystick button code is taken; button index 2 is named 3 because names count from 1.
    type({SDL_SCANCODE_Q, 0x10000000 + 2});
    EXPECT_STREQ(s->text, "jbutton_3");
}

// The pointer is in window coordinates and the object in map coordinates, so iscreen_window_x is
// added before comparing: 39 + 60 = 99 misses the left edge at 100, 40 + 60 = 100 hits it. The y
// of 50 is the top edge and counts as inside as well.
TEST_F(Input, AClickOnAnEdgePixelStartsTheObjectsEvent) {
    iScrObject* o = object(100, 50, 40, 20);
    iScrEvent* e = event(o, -1);
    iscreen_window_x = 60;
    xgrMouse.x = 100 - 60 - 1;  // one pixel left of the object
    xgrMouse.y = 50;
    disp->process_key(-1);
    EXPECT_EQ(disp->runningEvent, nullptr);
    xgrMouse.x = 100 - 60;  // the object's left edge
    disp->process_key(-1);
    EXPECT_EQ(disp->runningEvent, e);
    EXPECT_TRUE(e->flags & ISCR_EV_RUNNING);
    EXPECT_EQ(e->counter, 0);
}

// Objects are linked at the front, so the one made later is met first and the search stops there.
// The mouse plays no part, as the event waits for a key and not for a click.
TEST_F(Input, OfTwoMatchingObjectsTheLaterInTheScriptWins) {
    iScrEvent* first = event(object(0, 0, 10, 10), SDL_SCANCODE_RETURN);
    iScrEvent* later = event(object(0, 0, 10, 10), SDL_SCANCODE_RETURN);
    disp->process_key(SDL_SCANCODE_RETURN);
    EXPECT_EQ(disp->runningEvent, later);
    EXPECT_FALSE(first->flags & ISCR_EV_RUNNING);
}

// The lock flips which events may start: with it only the ISCR_EV_IF_LOCKED one does, without it
// only the plain one.
TEST_F(Input, ALockedObjectStartsOnlyItsIfLockedEvents) {
    iScrObject* o = object(0, 0, 10, 10);
    iScrEvent* plain = event(o, 40);
    iScrEvent* locked = event(o, 41);
    locked->flags |= ISCR_EV_IF_LOCKED;
    o->flags |= ISCR_OBJ_LOCKED;
    disp->process_key(40);
    EXPECT_EQ(disp->runningEvent, nullptr);
    disp->process_key(41);
    EXPECT_EQ(disp->runningEvent, locked);
    // Ends the running event first, as otherwise the null check below would still find the locked
    // one.
    disp->end_event();
    o->flags &= ~ISCR_OBJ_LOCKED;
    disp->process_key(41);
    EXPECT_EQ(disp->runningEvent, nullptr);
    disp->process_key(40);
    EXPECT_EQ(disp->runningEvent, plain);
}

// The command is linked by hand with the target pointer, id and kind that the loader would fill
// in. As its target is already the selected object, the whole event is held back and not just this
// command.
TEST_F(Input, AnEventJumpingToTheSelectedObjectDoesNotStart) {
    iScrObject* o = object(0, 0, 10, 10);
    o->id = 12;
    screen->selected = o;
    iScrEvent* e = event(o, 40);
    auto* c = new iScrCommand;
    c->code = 6;
    c->target = o;
    c->targetId = 12;
    c->targetKind = ISCR_TARGET_OBJECT;
    e->add_command(c);
    disp->process_key(40);
    EXPECT_EQ(disp->runningEvent, nullptr);
}

// The lock set here stays on through the whole test. The event is held back first by the object's
// selection and then by the screen's flag, and starts once both are gone, lock or not.
TEST_F(Input, GlobalObjectsHonourSelectionButNotTheLock) {
    auto* g = new iScrObject;
    g->flags |= ISCR_OBJ_LOCKED;
    disp->globalObjects.push_front(g);
    auto* e = new iScrEvent;
    e->add_key(40);
    e->flags |= ISCR_EV_IF_NOT_SELECTED;
    g->add_event(e);
    g->flags |= ISCR_OBJ_SELECTED;
    disp->process_key(40);
    EXPECT_EQ(disp->runningEvent, nullptr);
    g->flags &= ~ISCR_OBJ_SELECTED;
    screen->flags |= 1;  // "block_global_obj"
    disp->process_key(40);
    EXPECT_EQ(disp->runningEvent, nullptr);
    screen->flags = 0;
    disp->process_key(40);
    EXPECT_EQ(disp->runningEvent, e);
}

// The ring holds 500 entries. Codes 1 to 500 fill it and bring writeIndex back to 0, and 999 is
// dropped without moving anything. One pop frees slot 0, so 777 lands there and is read last,
// after 2 to 500.
TEST(KeyRing, AFullRingDropsTheNextPutAndWrapsAfterOnePop) {
    KeyEventBuffer ring;
    for (int i = 0; i < 500; ++i)
        ring.put(i + 1, 1);
    ring.put(999, 1);
    EXPECT_EQ(ring.count, 500);
    EXPECT_EQ(ring.writeIndex, 0);
    EXPECT_EQ(ring.pop(), 1);
    ring.put(777, 2);
    EXPECT_EQ(ring.writeIndex, 1);
    EXPECT_EQ(ring.codes[0], 777);
    for (int i = 2; i <= 500; ++i)
        ASSERT_EQ(ring.pop(), i);
    // 777 was put with state 2, a release, so it comes out with bit 12 set. An empty ring then
    // gives -1.
    EXPECT_EQ(ring.pop(), 777 | 0x1000);
    EXPECT_EQ(ring.pop(), -1);
}

// 40 is 0x28, and a release adds 0x1000, giving 0x1028. A press (state 1) comes out as the bare
// code, and the two leave in the order they were put.
TEST(KeyRing, AReleasePopsWithBit12) {
    KeyEventBuffer ring;
    ring.put(40, 2);
    ring.put(41, 1);
    EXPECT_EQ(ring.pop(), 0x1028);
    EXPECT_EQ(ring.pop(), 41);
}

TEST(KeyNames, JoystickHatAndNoneNames) {
    // SDL has to be up for the cases whose names come from its key tables.
    menus_test::SdlKeys sdl;
    ASSERT_TRUE(sdl.ok);
    struct Case {
        int code, russian;
        const char* name;
    };
    // Button codes are 0x10000000 plus an index from 0, named from 1, and indices from 20 on get
    // the unknown name. Hat codes are 0x4000000 plus a position, where SDL's bits add up: left 8
    // and up 1 make 9, left 8 and down 4 make 12. The second column changes the word for no key,
    // but Return keeps its English name.
    const Case cases[] = {
        {0, 0, "NONE"},
        {0, 1, "\x8d\x85\x92"},  // "НЕТ" in code page 866
        {0x10000000, 0, "jbutton_1"},
        {0x10000000 + 19, 0, "jbutton_20"},
        {0x10000000 + 20, 0, "jbutton_unknow"},
        {0x4000000 + 0, 0, "jhat_centered"},
        {0x4000000 + 9, 0, "jhat_leftup"},
        {0x4000000 + 12, 0, "jhat_leftdown"},
        {0x4000000 + 10 + 4, 0, "jhat_down"},
        {SDL_SCANCODE_W, 0, "W"},
        {SDL_SCANCODE_RETURN, 1, "Return"},
        {SDLK_F1, 0, "F1"},  // a key code (bit 0x40000000) is named as it is
    };
    for (const Case& c : cases)
        EXPECT_EQ(controls_key_name(c.code, c.russian), c.name) << c.code;
}

// Adds the named key fields of the controls screens. The names carry the meaning: KeyID2 shows the
// first key of action 2 and KeyID2_1 its second key.
class Binding : public Input {
protected:
    // The element needs its name before register_ids runs, because iscreen_make_key_objects finds
    // the fields by name.
    iScrStringElement* keyField(iScrObject* o, const char* name) {
        auto* e = new iScrStringElement;
        e->name = name;
        o->add_element(e);
        return e;
    }
};

// A key belongs to one action among those shown on the screen. Binding W to action 2 takes it from
// action 1, whose field turns to NONE at once and whose object is marked for a new layout and
// redraw.
TEST_F(Binding, BindingAKeyToASecondActionClearsTheFirst) {
    screen->name = "Controls screen";
    iScrObject* o = object(0, 0, 10, 10);
    iScrStringElement* one = keyField(o, "KeyID1");
    iScrStringElement* two = keyField(o, "KeyID2");
    iScrStringElement* twoB = keyField(o, "KeyID2_1");
    ASSERT_TRUE(screen->register_ids().ok());
    controls_create();
    controls_reset_defaults();
    controls_set_binding(1, SDL_SCANCODE_W, 0);
    iscreen_make_key_objects();
    ASSERT_NE(iscreen_key_objects, nullptr);
    // Two entries for each action, at action x 2 + key slot: KeyID1 is 1 x 2 + 0 = 2 and KeyID2_1
    // is 2 x 2 + 1 = 5.
    EXPECT_EQ(iscreen_key_objects[2], one);
    EXPECT_EQ(iscreen_key_objects[5], twoB);
    iscreen_refresh_key_names();
    EXPECT_STREQ(one->text, "W");

    // Cleared so that the flags checked below can only come from iscreen_bind_key.
    o->flags = 0;
    // Set directly in place of typing into a field; iscreen_bind_key takes its key from here.
    iscreen_last_input_key = SDL_SCANCODE_W;
    iscreen_bind_key(2, 0);
    EXPECT_EQ(controls_binding(2, 0), SDL_SCANCODE_W);
    EXPECT_EQ(controls_binding(1, 0), 0);
    EXPECT_STREQ(one->text, "NONE");
    EXPECT_EQ(o->flags & (ISCR_OBJ_RELAYOUT | ISCR_OBJ_REDRAW_NEXT), ISCR_OBJ_RELAYOUT | ISCR_OBJ_REDRAW_NEXT);
    iscreen_refresh_key_names();
    EXPECT_STREQ(two->text, "W");

    // Out of the table, bind and clear do nothing.
    iscreen_bind_key(37, 0);
    iscreen_bind_key(2, 2);
    iscreen_clear_key(37, 0);
    iscreen_clear_key(2, 2);
    EXPECT_EQ(controls_binding(2, 0), SDL_SCANCODE_W);
    iscreen_clear_key(2, 0);
    EXPECT_EQ(controls_binding(2, 0), 0);
    EXPECT_STREQ(two->text, "NONE");
}

// No refresh is called after the reset command, so the command itself must bring the field texts
// up to date.
TEST_F(Binding, ResettingTheBindingsShowsTheDefaultKeysInTheFields) {
    screen->name = "Controls screen";
    iScrObject* o = object(0, 0, 10, 10);
    iScrStringElement* fourteen = keyField(o, "KeyID14");
    iScrStringElement* seventeenB = keyField(o, "KeyID17_1");
    ASSERT_TRUE(screen->register_ids().ok());
    controls_create();
    controls_set_binding(14, SDL_SCANCODE_F, 0);
    controls_set_binding(17, SDL_SCANCODE_G, 1);
    iscreen_make_key_objects();
    ASSERT_NE(iscreen_key_objects, nullptr);
    iscreen_refresh_key_names();
    EXPECT_STREQ(fourteen->text, "F");
    EXPECT_STREQ(seventeenB->text, "G");
    // Game command 18: the default bindings (action 14 on key 1, no second key of action 17), shown at once.
    iscreen_game_command(18, 0);
    EXPECT_STREQ(fourteen->text, "1");
    EXPECT_STREQ(seventeenB->text, "NONE");
}

// The option is an object found by its name on the second controls screen. The argument tells
// whether a joystick is there: 0 locks the object and 1 unlocks it again.
TEST_F(Binding, TheJoystickOptionIsLockedWithoutAJoystick) {
    screen->name = "Controls screen2";
    iScrObject* o = object(0, 0, 10, 10);
    o->name = "Joystick Option";
    ASSERT_TRUE(screen->register_ids().ok());
    iscreen_joystick_option_lock(0);
    EXPECT_TRUE(o->flags & ISCR_OBJ_LOCKED);
    iscreen_joystick_option_lock(1);
    EXPECT_FALSE(o->flags & ISCR_OBJ_LOCKED);
}

// The search for another owner of the key goes through the key fields and not through the whole
// binding table. Action 5 has no field, so its W survives the binding that would clear a shown
// action.
TEST_F(Binding, AnActionWithoutAFieldKeepsTheKeyItSharesWithTheBoundOne) {
    screen->name = "Controls screen";
    iScrObject* o = object(0, 0, 10, 10);
    iScrStringElement* two = keyField(o, "KeyID2");
    ASSERT_TRUE(screen->register_ids().ok());
    controls_create();
    controls_reset_defaults();
    controls_set_binding(5, SDL_SCANCODE_W, 1);  // action 5 has no field on the screens
    iscreen_make_key_objects();
    ASSERT_NE(iscreen_key_objects, nullptr);
    iscreen_last_input_key = SDL_SCANCODE_W;
    iscreen_bind_key(2, 0);
    EXPECT_EQ(controls_binding(2, 0), SDL_SCANCODE_W);
    EXPECT_EQ(controls_binding(5, 1), SDL_SCANCODE_W);  // not compared: it keeps the key
    iscreen_refresh_key_names();
    EXPECT_STREQ(two->text, "W");
}

}  // namespace
