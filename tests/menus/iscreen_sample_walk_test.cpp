// The sample menu script walked with keys, the mouse and clicks: the entries sink and rise (the one under the mouse
// is chosen), the "About" text turns its pages, a key is rebound on a key-binding screen, whose drawing is kept as a
// golden frame; the settings screens set the options, and the sound screen is kept with the pressed menu cursor over
// it; "Load game" lists the saved games; a town's "Trade" scrolls to the shop before the interface trades.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/language_flags.h"
#include "fixtures/golden_frame.h"
#include "fixtures/memory_frame.h"
#include "fixtures/sample_areas.h"
#include "fixtures/sample_cursors.h"
#include "fixtures/sample_menu_script.h"
#include "fixtures/save_slot_writer.h"
#include "fixtures/tempdir.h"
#include "core/controls.h"
#include "interface/aci_cursors.h"
#include "interface/interface_state.h"
#include "lib/dozuve/xgraph.h"
#include "lib/dozuve/xmouse.h"
#include "menus/imap.h"
#include "menus/iscreen_bump.h"
#include "menus/iscreen_events.h"
#include "menus/iscreen_input.h"
#include "menus/iscreen_load.h"
#include "menus/iscreen_mouse.h"
#include "menus/iscreen_options.h"
#include "menus/iscreen_game.h"
#include "menus/iscreen_game_commands.h"
#include "menus/menus_state.h"
#include "menus/sdl_keys_case.h"

namespace {

class SampleWalk : public testing::Test {
protected:
    menus_test::SdlKeys sdl;
    fixtures::TempDir dir;
    fixtures::ScopedChdir here{dir.path()};
    fixtures::MemoryFrame frame{800, 600, 0};
    iScreenDispatcher* disp = nullptr;

    void SetUp() override {
        ASSERT_TRUE(sdl.ok);
        fixtures::SampleTree tree;
        tree.root = dir.path();
        fixtures::writeSampleMenusArea(tree);
        iscreen_in_town = 0;
        iscreen_window_x = 0;
        testing::internal::CaptureStdout();
        const XLoadStatus loaded = iscreen_load_script("resource/iscreen/oftr.scb");
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(loaded.ok()) << loaded.message << " " << loaded.subject;
        disp = iscreen_dispatcher;
        imap_open();
        imap_load_window();
        ASSERT_TRUE(iscreen_load_fonts().ok());
        disp->open();
        disp->init_levels();
        disp->curScreen->reset();
        ASSERT_TRUE(disp->load_texts().ok());
        disp->redraw_all(0);
        controls_create();
        controls_reset_defaults();
        iscreen_make_key_objects();
        iscreen_refresh_key_names();
        iscreen_init_keybuf();
        iscreen_calls.gameCommand = [](int command, int field) {
            if (command == fixtures::sampleMenuBindCommand)
                iscreen_game_command(command, field);
        };
    }
    void TearDown() override {
        if (disp)
            disp->close();
        disp = nullptr;
        iscreen_free_fonts();
        if (imapMap)
            imapMap->free();
        controls_reset_defaults();
    }

    void quants(int n) {
        for (int i = 0; i < n; ++i) {
            const int used = iscreen_bump_count;
            disp->quant();
            ASSERT_EQ(iscreen_bump_count, used);
        }
    }
    void key(int code, int n = 6) {
        disp->process_key(code);
        quants(n);
    }
    iScrObject* object(const char* name) const {
        return static_cast<iScrObject*>(disp->curScreen->find(name));
    }
    void click(const iScrObject* o) {
        xgrMouse.x = o->x - iscreen_window_x + 2;
        xgrMouse.y = o->y + 2;
        disp->process_key(-1);
    }
    const char* lineText(const char* objectName, int line) const {
        const iScrObject* o = object(objectName);
        int n = 0;
        for (iScrListItem* p = o->elements.tail; p; p = p == o->elements.head ? nullptr : p->prev, ++n)
            if (n == line)
                return static_cast<iScrStringElement*>(p)->text;
        return "";
    }
};

TEST_F(SampleWalk, EntriesSinkAndRiseAndAboutTurnsItsPages) {
    iScrScreen* menu = disp->curScreen;
    ASSERT_EQ(menu->name, fixtures::sampleMenuFirstScreen);
    EXPECT_EQ(object("New game")->level, 256);
    EXPECT_EQ(object("Load game")->level, -255);
    EXPECT_EQ(object("Options")->level, -255);
    // Down: "Load game" rises, "New game" sinks, "Options" stays down.
    key(SDL_SCANCODE_DOWN);
    EXPECT_EQ(menu->selected, object("Load game"));
    // Four quants of (goal - level) / 4: -255 + 4 * 127 and 256 - 4 * 127.
    EXPECT_EQ(object("Load game")->level, 253);
    EXPECT_EQ(object("New game")->level, -252);
    EXPECT_EQ(object("Options")->level, -255);
    key(SDL_SCANCODE_UP);
    EXPECT_EQ(menu->selected, object("New game"));
    // Up from the first entry wraps to "Quit", passing "Network game" by; Down wraps back.
    key(SDL_SCANCODE_UP);
    EXPECT_EQ(menu->selected, object("Quit"));
    key(SDL_SCANCODE_DOWN);
    EXPECT_EQ(menu->selected, object("New game"));

    // F1: the "About" text, two pages ("Roads under the worlds: trade and fight your way home"), then back to the
    // main menu.
    key(SDL_SCANCODE_F1);
    ASSERT_EQ(disp->curScreen->name, fixtures::sampleMenuAboutScreen);
    EXPECT_EQ(iscreen_window_x, 624);
    EXPECT_STREQ(lineText("Text00", 0), "Tovrels");
    EXPECT_STREQ(lineText("Text00", 2), "Roads under");
    EXPECT_STREQ(lineText("Text00", 3), "the worlds");
    click(object("Text00"));
    quants(2);
    EXPECT_STREQ(lineText("Text00", 1), "Trade and");
    EXPECT_STREQ(lineText("Text00", 2), "fight your way");
    EXPECT_STREQ(lineText("Text00", 3), "home");
    key(SDL_SCANCODE_RETURN);
    EXPECT_EQ(disp->curScreen, menu);
    EXPECT_EQ(iscreen_window_x, 0);
    EXPECT_EQ(disp->flags & (ISCR_D_TRANSITION | ISCR_D_TRANSITION_END), 0);
}

// The Russian edition's script titles the "About" screen in Russian ("Об игре" in code page 866).
TEST(SampleWalkRussian, TheAboutScreenHasARussianTitle) {
    fixtures::TempDir dir;
    fixtures::ScopedChdir here{dir.path()};
    fixtures::SampleTree tree;
    tree.root = dir.path();
    fixtures::writeSampleMenusArea(tree);
    menusStateReset();
    testing::internal::CaptureStdout();
    const XLoadStatus loaded = iscreen_load_script("resource/iscreen/oftr2.scb");
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded.ok()) << loaded.message << " " << loaded.subject;
    const iScrScreen* about = iscreen_screen_named(fixtures::sampleMenuAboutScreen);
    ASSERT_NE(about, nullptr);
    const auto* title = static_cast<const iScrObject*>(about->find("About title"));
    ASSERT_NE(title, nullptr);
    ASSERT_NE(title->elements.head, nullptr);
    EXPECT_STREQ(static_cast<const iScrStringElement*>(title->elements.head)->text, "\x8e\xa1 \xa8\xa3\xe0\xa5");
}

// The "About" pages on the screen as the steps draw them: the same frame as the screen drawn again whole over its
// saved ground (the lines filled in are drawn, the old page is wiped), and the first page kept as a golden frame.
TEST_F(SampleWalk, TheAboutPagesAreDrawnAsTheyAreFilled) {
    const std::string pal = fixtures::readFile("resource/iscreen/mainmenu.pal");
    ASSERT_EQ(pal.size(), 768u);
    fixtures::Palette palette(256);
    for (int e = 0; e < 256; ++e)
        for (int k = 0; k < 3; ++k)
            palette[e][k] = static_cast<unsigned char>(static_cast<uint8_t>(pal[3 * e + k]) * 4);
    auto expectAsRedrawn = [&](const char* what) {
        SCOPED_TRACE(what);
        const std::vector<uint8_t> stepped = frame.data();
        disp->curScreen->redraw_all(0);
        imap_show_window(iscreen_window_x, 0, 800, 600);
        const std::vector<uint8_t> whole = frame.data();
        int differing = 0;
        for (size_t i = 0; i < whole.size(); ++i)
            differing += stepped[i] != whole[i];
        EXPECT_EQ(differing, 0);
    };
    key(SDL_SCANCODE_F1);
    ASSERT_EQ(disp->curScreen->name, fixtures::sampleMenuAboutScreen);
    ASSERT_STREQ(lineText("Text00", 0), "Tovrels");
    expectAsRedrawn("first page");
    fixtures::expectGoldenFrame("menus", "about_first_page", 800, 600, frame.data(), palette);
    click(object("Text00"));
    quants(4);
    ASSERT_STREQ(lineText("Text00", 1), "Trade and");
    expectAsRedrawn("second page");
}

TEST_F(SampleWalk, TheMouseOverAnEntryChoosesItAndAClickActsOnIt) {
    iScrScreen* menu = disp->curScreen;
    auto hover = [&](const iScrObject* o) {
        xgrMouse.x = o->x - iscreen_window_x + 2;
        xgrMouse.y = o->y + 2;
        disp->process_key(-3);
    };
    // Over an entry the selection moves to it as with Up and Down; the entry chosen before sinks (from 256 to
    // 256 + 4 * -127, or from 253 to 253 + 4 * -127).
    const struct {
        const char* entry;
        const char* before;
        int beforeLevel;
    } moves[] = {{"Quit", "New game", -252}, {"Load game", "Quit", -255}, {"Options", "Load game", -255}};
    for (const auto& m : moves) {
        hover(object(m.entry));
        quants(6);
        EXPECT_EQ(menu->selected, object(m.entry)) << m.entry;
        EXPECT_EQ(object(m.entry)->level, 253) << m.entry;
        EXPECT_EQ(object(m.before)->level, m.beforeLevel) << m.entry;
        EXPECT_EQ(object("Key bindings")->level, -255) << m.entry;
    }
    // Moving on over the chosen entry, or over the title, starts nothing.
    hover(object("Options"));
    EXPECT_EQ(disp->runningEvent, nullptr);
    hover(object("Title"));
    EXPECT_EQ(disp->runningEvent, nullptr);
    EXPECT_EQ(menu->selected, object("Options"));
    // A click on it acts: the settings screens.
    click(object("Options"));
    quants(6);
    EXPECT_EQ(disp->curScreen->name, fixtures::sampleMenuSoundScreen);
}

// "Trade" on a town's square: the scene stops, and only then does the interface go into trade mode (which draws
// the hold on every frame) and fill the shop; the window stays on the town's one screen, and "Back" leaves the
// trade and starts the scene again there.
TEST_F(SampleWalk, TradeAndBackSwitchTheTradeOnTheTownsOneScreen) {
    auto* podish = static_cast<iScrScreen*>(disp->find("Podish"));
    ASSERT_NE(podish, nullptr);
    disp->move_to_screen(podish, 1);
    quants(1);
    ASSERT_EQ(disp->curScreen, podish);
    // Each interface event the steps post, with the window's x at that moment.
    static std::vector<std::pair<int, int>> posted;
    posted.clear();
    iscreen_calls.sendEventValue = [](int code, int) { posted.emplace_back(code, iscreen_window_x); };
    click(object("Podish trade"));
    ASSERT_NE(disp->runningEvent, nullptr);
    quants(12);
    iscreen_calls.sendEventValue = nullptr;
    // Scene off (61); trade mode (22), the matrix pictures (27), the full redraw (29), the first shop list (35),
    // the shop's buttons (55) and the town's race goods offered into the hand (48), all with the window at the town
    // screen's x 0.
    const std::vector<std::pair<int, int>> expected = {{61, 0}, {22, 0}, {27, 0}, {29, 0}, {35, 0}, {55, 0},
                                                       {48, 0}};
    EXPECT_EQ(posted, expected);
    EXPECT_EQ(disp->curScreen, podish);
    // "Back": trade mode off (23), then the scene on (62).
    posted.clear();
    iscreen_calls.sendEventValue = [](int code, int) { posted.emplace_back(code, iscreen_window_x); };
    click(object("Podish back"));
    ASSERT_NE(disp->runningEvent, nullptr);
    quants(12);
    iscreen_calls.sendEventValue = nullptr;
    const std::vector<std::pair<int, int>> back = {{23, 0}, {62, 0}};
    EXPECT_EQ(posted, back);
    EXPECT_EQ(disp->curScreen, podish);
    EXPECT_EQ(iscreen_window_x, 0);
}

TEST_F(SampleWalk, AKeyIsReboundOnTheBindingScreen) {
    // Down twice to "Options", then Return scrolls to the settings screens; PageDown goes on through them to the
    // binding screens.
    key(SDL_SCANCODE_DOWN);
    key(SDL_SCANCODE_DOWN);
    ASSERT_EQ(disp->curScreen->selected, object("Options"));
    key(SDL_SCANCODE_RETURN);
    ASSERT_EQ(disp->curScreen->name, fixtures::sampleMenuSoundScreen);
    EXPECT_EQ(iscreen_window_x, 1248);
    key(SDL_SCANCODE_PAGEDOWN);
    ASSERT_EQ(disp->curScreen->name, fixtures::sampleMenuGraphicsScreen);
    key(SDL_SCANCODE_PAGEDOWN);
    ASSERT_EQ(disp->curScreen->name, fixtures::sampleMenuIdentScreen);
    key(SDL_SCANCODE_PAGEDOWN);
    ASSERT_EQ(disp->curScreen->name, fixtures::sampleMenuControlsScreen);
    EXPECT_EQ(iscreen_window_x, 1248);

    // W on "Turn left", then a click on "Forward"'s first field and W there.
    controls_set_binding(1, SDL_SCANCODE_W, 0);
    iscreen_refresh_key_names();
    quants(1);
    auto* turnLeft = static_cast<iScrStringElement*>(disp->curScreen->find("KeyID1"));
    auto* forward = static_cast<iScrStringElement*>(disp->curScreen->find("KeyID3"));
    EXPECT_STREQ(turnLeft->text, "W");
    EXPECT_STREQ(forward->text, "Up");
    click(object("Key3"));
    quants(1);
    EXPECT_STREQ(forward->text, "_");
    iscreen_key_press(SDL_SCANCODE_W);
    iscreen_key_release(SDL_SCANCODE_W);
    quants(4);
    EXPECT_STREQ(forward->text, "W");
    EXPECT_EQ(controls_binding(3, 0), SDL_SCANCODE_W);
    EXPECT_EQ(controls_binding(1, 0), 0);
    EXPECT_STREQ(turnLeft->text, "NONE");
    EXPECT_EQ(disp->runningEvent, nullptr);

    disp->redraw_all(0);
    imap_show_window(iscreen_window_x, 0, 800, 600);
    const std::string pal = fixtures::readFile("resource/iscreen/mainmenu.pal");
    ASSERT_EQ(pal.size(), 768u);
    fixtures::Palette palette(256);
    for (int e = 0; e < 256; ++e)
        for (int k = 0; k < 3; ++k)
            palette[e][k] = static_cast<unsigned char>(static_cast<uint8_t>(pal[3 * e + k]) * 4);
    fixtures::expectGoldenFrame("menus", "controls_screen_rebound", 800, 600, frame.data(), palette);

    // Escape goes back to the main menu; Down to "Key bindings" and Return scroll to the first binding screen.
    key(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(disp->curScreen->name, fixtures::sampleMenuFirstScreen);
    key(SDL_SCANCODE_DOWN);
    ASSERT_EQ(disp->curScreen->selected, object("Key bindings"));
    key(SDL_SCANCODE_RETURN);
    EXPECT_EQ(disp->curScreen->name, fixtures::sampleMenuControlsScreen);
}

TEST_F(SampleWalk, TheSecondFieldOfAnActionBindsThatActionsSecondKeyInControlsDat) {
    // "Key bindings" leads to the first binding screen; a click on the second field of "Turn left" and J there.
    key(SDL_SCANCODE_DOWN);
    key(SDL_SCANCODE_DOWN);
    key(SDL_SCANCODE_DOWN);
    ASSERT_EQ(disp->curScreen->selected, object("Key bindings"));
    key(SDL_SCANCODE_RETURN);
    ASSERT_EQ(disp->curScreen->name, fixtures::sampleMenuControlsScreen);
    auto* second = static_cast<iScrStringElement*>(disp->curScreen->find("KeyID1_1"));
    auto* forward = static_cast<iScrStringElement*>(disp->curScreen->find("KeyID3"));
    ASSERT_NE(second, nullptr);
    ASSERT_NE(forward, nullptr);
    click(object("Key1_1"));
    quants(1);
    EXPECT_STREQ(second->text, "_");
    iscreen_key_press(SDL_SCANCODE_J);
    iscreen_key_release(SDL_SCANCODE_J);
    quants(4);
    EXPECT_STREQ(second->text, "J");
    EXPECT_STREQ(forward->text, "Up");
    controls_save();
    // controls.dat: 37 and 2, then per action its two keys; "Turn left" is action 1, "Forward" action 3.
    const std::string bytes = fixtures::readFile("controls.dat");
    ASSERT_EQ(bytes.size(), 8u + 74u * 4u);
    const auto at = [&](int index) {
        int32_t v = 0;
        std::memcpy(&v, bytes.data() + 8 + 4 * index, 4);
        return v;
    };
    EXPECT_EQ(at(2), 80);  // Turn left: Left, J
    EXPECT_EQ(at(3), 13);
    EXPECT_EQ(at(6), 82);  // Forward: Up, none
    EXPECT_EQ(at(7), 0);
}

TEST_F(SampleWalk, LoadGameListsTheSavedGamesAndAClickOnAUsedSlotLeavesToLoadIt) {
    fixtures::writeSaveSlotHead(dir.path(), 1, "run1", "Podish, 3:07:05:09");
    fixtures::writeSaveSlotHead(dir.path(), 8, "AUTOSAVE", "Lampasso, 12:14:03:07");
    iscreen_select_ui_texts();
    iscreen_calls.gameCommand = iscreen_game_command;
    iscreen_save_slot = 0;
    // Down to "Load game", Return: the list is filled, then shown.
    key(SDL_SCANCODE_DOWN);
    ASSERT_EQ(disp->curScreen->selected, object("Load game"));
    key(SDL_SCANCODE_RETURN, 8);
    ASSERT_EQ(disp->curScreen->name, fixtures::sampleMenuLoadingScreen);
    EXPECT_EQ(iscreen_window_x, 1248);
    auto text = [&](const char* id) { return std::string(static_cast<iScrStringElement*>(disp->curScreen->find(id))->text); };
    auto locked = [&](const char* id) { return (object(id)->flags & ISCR_OBJ_LOCKED) != 0; };
    EXPECT_EQ(text("SlotStr1"), "run1");
    EXPECT_EQ(text("SlotStrTime1"), "Podish, 3:07:05:09");
    EXPECT_EQ(text("SlotStr8"), "AUTOSAVE");
    EXPECT_EQ(text("SlotStrTime8"), "Lampasso, 12:14:03:07");
    EXPECT_FALSE(locked("SlotStr1 row"));
    EXPECT_FALSE(locked("SlotStrTime8 row"));
    for (const char* id : {"SlotStr0", "SlotStr2", "SlotStr7"}) {
        EXPECT_EQ(text(id), "EMPTY SLOT") << id;
        EXPECT_TRUE(locked((std::string(id) + " row").c_str())) << id;
    }
    EXPECT_TRUE(locked("SlotStrTime0 row"));

    // A click on an empty slot does nothing; one on the automatic save's place and time selects slot 8 and
    // leaves the menus with the exit code that loads it.
    click(object("SlotStr0 row"));
    quants(6);
    EXPECT_EQ(disp->flags & ISCR_D_EXIT, 0);
    EXPECT_EQ(iscreen_save_slot, 0);
    click(object("SlotStrTime8 row"));
    quants(6);
    EXPECT_EQ(iscreen_save_slot, 8);
    EXPECT_NE(disp->flags & ISCR_D_EXIT, 0);
    EXPECT_EQ(disp->exitCode, fixtures::sampleMenuLoadExitCode);
}

TEST_F(SampleWalk, EscapeLeavesTheSlotListForTheMainMenu) {
    key(SDL_SCANCODE_DOWN);
    key(SDL_SCANCODE_RETURN, 8);
    ASSERT_EQ(disp->curScreen->name, fixtures::sampleMenuLoadingScreen);
    key(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(disp->curScreen->name, fixtures::sampleMenuFirstScreen);
    EXPECT_EQ(disp->flags & ISCR_D_EXIT, 0);
}

TEST_F(SampleWalk, TheSettingsScreensHoldTheOptionsAndTheMenuCursorShowsAPress) {
    iScreenOptionTable();
    // Bound by the sample script: the sound and graphics switches, the volumes, the name and the colour, the
    // network game's server name, password and host name.
    for (int n : {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 12, 20, 22, 26, 27, 45})
        EXPECT_NE(iscreen_option_object(n), nullptr) << n;
    for (int n : {8, 28, 29, 39})
        EXPECT_EQ(iscreen_option_object(n), nullptr) << n;
    EXPECT_EQ(iscreen_option_value(1), 12);
    EXPECT_EQ(iscreen_option_value(2), 16);
    EXPECT_STREQ(iscreen_option_text(20), "Tovrel");

    key(SDL_SCANCODE_DOWN);
    key(SDL_SCANCODE_DOWN);
    key(SDL_SCANCODE_RETURN);
    ASSERT_EQ(disp->curScreen->name, fixtures::sampleMenuSoundScreen);
    // A click on the sound switch turns it off; a click 68 pixels into the volume scroller (pitch 11) sets 6.
    click(object("SoundTrig"));
    quants(5);
    EXPECT_EQ(iscreen_option_value(0), 1);
    const iScrObject* bar = object("SndVolumeScroller bar");
    const auto* cells = static_cast<const iScrElement*>(iscreen_option_object(1));
    xgrMouse.x = bar->x + cells->x - iscreen_window_x + 68;
    xgrMouse.y = bar->y + cells->y + 2;
    disp->process_key(-1);
    quants(5);
    EXPECT_EQ(iscreen_option_value(1), 6);

    // The menu cursor pointing at the music switch, pressed: the gold frame (on a screen of 800 x 600).
    const int savedW = XGR_ScreenWidth, savedH = XGR_ScreenHeight;
    XGR_ScreenWidth = 800;
    XGR_ScreenHeight = 600;
    fixtures::makeDirs("resource/actint/800x600");
    fixtures::writeFile("resource/actint/800x600/mouse.bml", fixtures::sampleInterfaceCursor());
    ASSERT_TRUE(aciInitCursors().ok());
    aciSetCursorS();
    iscreen_set_mouse_handlers();
    const iScrObject* music = object("MusicTrig");
    xgrMouse.set_position(music->x - iscreen_window_x + 10 - xgrMouse.hotX, music->y + 12);
    xgrMouse.press(1, 0, xgrMouse.x, xgrMouse.y);
    EXPECT_EQ(disp->flags & ISCR_D_LEFT, ISCR_D_LEFT);
    EXPECT_EQ(iscreen_mouse_x, music->x - iscreen_window_x + 10);
    xgrMouse.animation_step();
    EXPECT_EQ(xgrMouse.currentFrame, 1);

    disp->redraw_all(0);
    imap_show_window(iscreen_window_x, 0, 800, 600);
    xgrMouse.save();
    xgrMouse.draw();
    const std::string pal = fixtures::readFile("resource/iscreen/mainmenu.pal");
    ASSERT_EQ(pal.size(), 768u);
    fixtures::Palette palette(256);
    for (int e = 0; e < 256; ++e)
        for (int k = 0; k < 3; ++k)
            palette[e][k] = static_cast<unsigned char>(static_cast<uint8_t>(pal[3 * e + k]) * 4);
    fixtures::expectGoldenFrame("menus", "sound_screen_pressed_cursor", 800, 600, frame.data(), palette);
    xgrMouse.restore();
    xgrMouse.set_press_handler(1, nullptr);
    xgrMouse.set_unpress_handler(1, nullptr);
    xgrMouse.set_press_handler(2, nullptr);
    xgrMouse.set_unpress_handler(2, nullptr);
    xgrMouse.moveHandler = nullptr;
    xgrMouse.set_cursor(0, 0, 1, nullptr);
    XGR_ScreenWidth = savedW;
    XGR_ScreenHeight = savedH;
}

}  // namespace

// The player's name and the network password are typed on the "Player" screen: a click on the field, the keys, Return.
TEST_F(SampleWalk, ThePlayersNameAndPasswordAreTypedOnThePlayerScreen) {
    key(SDL_SCANCODE_DOWN);
    key(SDL_SCANCODE_DOWN);
    key(SDL_SCANCODE_RETURN);
    key(SDL_SCANCODE_PAGEDOWN);
    key(SDL_SCANCODE_PAGEDOWN);
    ASSERT_EQ(disp->curScreen->name, fixtures::sampleMenuIdentScreen);
    struct Field {
        const char* object;
        const char* element;
        const char* before;
    };
    for (const Field& f : {Field{"Name field", "PlayerName", "Tovrel"},
                           Field{"Password field", "PasswordString", nullptr}}) {
        SCOPED_TRACE(f.object);
        auto* text = static_cast<iScrStringElement*>(disp->curScreen->find(f.element));
        ASSERT_NE(text, nullptr);
        if (f.before) {
            EXPECT_STREQ(text->text, f.before);
        }
        click(object(f.object));
        quants(2);
        for (int i = 0; i < 20; ++i) {
            iscreen_key_press(SDL_SCANCODE_BACKSPACE);
            iscreen_key_release(SDL_SCANCODE_BACKSPACE);
        }
        for (SDL_Scancode c : {SDL_SCANCODE_B, SDL_SCANCODE_O, SDL_SCANCODE_B, SDL_SCANCODE_RETURN}) {
            iscreen_key_press(c);
            iscreen_key_release(c);
        }
        quants(6);
        EXPECT_STREQ(text->text, "bob");
        EXPECT_EQ(disp->runningEvent, nullptr);
        EXPECT_FALSE(disp->flags & (ISCR_D_INPUT | ISCR_D_INPUT_DONE));
    }
}
