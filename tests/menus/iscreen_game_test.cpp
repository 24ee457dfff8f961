// The menus in the game's cycle on the sample tree's menus: start, the step with its leave action, keys and
// town countdown, the results screen after a network game, and the game commands with their event lines.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/child.h"
#include "fixtures/memory_frame.h"
#include "fixtures/sample_areas.h"
#include "fixtures/sample_menu_script.h"
#include "fixtures/sample_tree.h"
#include "fixtures/tempdir.h"
#include "fixtures/universe_prm_writer.h"
#include "core/core_state.h"
#include "game/flow/game_start.h"
#include "game/flow/game_rto.h"
#include "game/flow/picture_screen.h"
#include "core/music_tracks.h"
#include "core/sound_effects.h"
#include "core/controls.h"
#include "interface/aci_cursors.h"
#include "media/aci_font.h"
#include "lib/dozuve/xmouse.h"
#include "lib/joystick/xjoystick.h"
#include "lib/socket/xsocket.h"
#include "lib/zurur/xrto.h"
#include "menus/iscreen_events.h"
#include "menus/iscreen_game.h"
#include "menus/iscreen_game_commands.h"
#include "menus/imap.h"
#include "menus/iscreen_input.h"
#include "menus/iscreen_mouse.h"
#include "menus/iscreen_options.h"
#include "menus/iscreen_params.h"
#include "menus/menus_state.h"
#include "menus/sdl_keys_case.h"
#include "network/net_connect.h"
#include "network/net_game_params.h"
#include "terrain/vmap.h"
#include "universe/ekt_actors.h"
#include "universe/ekt_clock.h"
#include "universe/ekt_quant.h"
#include "universe/ekt_setup.h"
#include "universe/universe_state.h"

namespace {

Uint8 heldKeys[SDL_NUM_SCANCODES] = {};
const Uint8* fakeKeyboard(int* length) {
    if (length)
        *length = SDL_NUM_SCANCODES;
    return heldKeys;
}

class MenusInGame : public testing::Test {
protected:
    menus_test::SdlKeys sdl;
    fixtures::TempDir dir;
    fixtures::ScopedChdir here{dir.path()};
    fixtures::MemoryFrame frame{800, 600, 0};

    void SetUp() override {
        ASSERT_TRUE(sdl.ok);
        fixtures::SampleTree tree;
        tree.root = dir.path();
        fixtures::writeSampleMenusArea(tree);
        fixtures::writeSampleInterfaceArea(tree);
        std::memset(heldKeys, 0, sizeof heldKeys);
        controlsKeyboardState = fakeKeyboard;
        testing::internal::CaptureStdout();
        iscreen_prepare();
        iscreen_init();
        iscreen_restore_state();
        testing::internal::GetCapturedStdout();
        ASSERT_NE(iscreen_dispatcher, nullptr);
    }
    void TearDown() override {
        if (iscreen_running)
            iscreen_finit();
        aciFreeFontsC();  // the menus' colour fonts, loaded by iscreen_prepare
        controls_reset_defaults();
        net_game_on = 0;
    }
    // Quants until the step ends or `limit` passed; the number of quants that returned 0.
    int quantsUntilEnd(int limit) {
        for (int n = 0; n < limit; ++n)
            if (iscreen_quant())
                return n;
        return limit;
    }
    void press(int code) {
        iscreen_key_press(code);
        iscreen_key_release(code);
    }
    iScrObject* object(const char* name) const {
        return static_cast<iScrObject*>(iscreen_dispatcher->curScreen->find(name));
    }
};

TEST_F(MenusInGame, StartsOnTheDefaultScreenWithTheFlagsSet) {
    EXPECT_EQ(iscreen_dispatcher->curScreen->name, fixtures::sampleMenuFirstScreen);
    EXPECT_EQ(iscreen_prepared, 1);
    EXPECT_EQ(iscreen_data_ready, 1);
    EXPECT_EQ(iscreen_running, 1);
    EXPECT_EQ(iscreen_window_x, 0);
    EXPECT_STREQ(iscreen_ui_texts[ISCR_TXT_DISK_SPACE], "DISK SPACE IN USE:");
    EXPECT_STREQ(iscreen_ui_texts[ISCR_TXT_CHECKPOINTS], "Checkpoints Number:");
    // The five parameter screens are bound: type 0 has eight slots, type 1 five triggers in one slot of three.
    EXPECT_EQ(iscreen_param_screens[0].slots.size(), 8u);
    EXPECT_EQ(iscreen_param_screens[1].slots[4].objects.size(), 3u);
    EXPECT_EQ(iscreen_param_screens[3].slots.size(), 3u);
    // The game commands are wired into the events.
    EXPECT_EQ(iscreen_calls.gameCommand, &iscreen_game_command);
    iscreen_finit();
    EXPECT_EQ(iscreen_running, 0);
}

TEST_F(MenusInGame, TheLeaveActionSavesBothFilesAndQuitsWithExitCode0) {
    // The picture object that shows the exit picture.
    rto_table_create(RTO_TABLE_SLOTS);
    auto* show = new ShowImageRTO;
    rto_register(show);
    iscreen_dispatcher->exitCode = 7;
    heldKeys[SDL_SCANCODE_F10] = 1;  // action 36's default binding
    EXPECT_EQ(iscreen_quant(), 1);
    heldKeys[SDL_SCANCODE_F10] = 0;
    EXPECT_EQ(iscreen_exit_code(), 0);
    EXPECT_EQ(show->Count, 1);
    EXPECT_STREQ(show->Names[0], "img/img6.bmp");
    EXPECT_EQ(show->NextID, -1);
    delete[] xtRuntimeObjects->table;
    delete xtRuntimeObjects;
    xtRuntimeObjects = nullptr;
    delete show;
    const std::string controls = fixtures::readFile("controls.dat"), options = fixtures::readFile("options.dat");
    ASSERT_EQ(controls.size(), 8u + 74u * 4u);
    ASSERT_GE(options.size(), 8u);
    EXPECT_EQ(options.substr(0, 4), std::string("\x2e\0\0\0", 4));  // 46 options
    // What the two writers write now, byte for byte.
    std::remove("controls.dat");
    std::remove("options.dat");
    controls_save();
    testing::internal::CaptureStdout();
    iscreen_save_options();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(fixtures::readFile("controls.dat"), controls);
    EXPECT_EQ(fixtures::readFile("options.dat"), options);
}

TEST_F(MenusInGame, ReturnOnNewGameLeavesWithExitCode1AndSavesTheFiles) {
    press(SDL_SCANCODE_RETURN);
    const int quants = quantsUntilEnd(50);
    EXPECT_LT(quants, 50);
    EXPECT_EQ(iscreen_exit_code(), 1);
    EXPECT_EQ(iscreen_load_requested, 0);
    EXPECT_EQ(fixtures::readFile("controls.dat").size(), 8u + 74u * 4u);
    EXPECT_FALSE(fixtures::readFile("options.dat").empty());
}

TEST_F(MenusInGame, ExitCode1000AsksForTheSavedGame) {
    iscreen_dispatcher->flags |= ISCR_D_EXIT;
    iscreen_dispatcher->exitCode = 1000;
    EXPECT_EQ(iscreen_quant(), 1);
    EXPECT_EQ(iscreen_load_requested, 1);
}

TEST_F(MenusInGame, KeysAndTheMouseReachTheScreen) {
    // Down twice selects "Options" (past "Load game"), Return scrolls there.
    press(SDL_SCANCODE_DOWN);
    quantsUntilEnd(8);
    press(SDL_SCANCODE_DOWN);
    quantsUntilEnd(8);
    EXPECT_EQ(iscreen_dispatcher->curScreen->selected, object("Options"));
    press(SDL_SCANCODE_RETURN);
    quantsUntilEnd(8);
    ASSERT_EQ(iscreen_dispatcher->curScreen->name, fixtures::sampleMenuSoundScreen);
    // A left click on the music switch: the callback sets the flag, the step sends -1; the switch turns and its
    // game command switches the music off.
    const iScrObject* music = object("MusicTrig");
    ASSERT_NE(music, nullptr);
    musicOn = 1;
    xgrMouse.x = music->x - iscreen_window_x + 2;
    xgrMouse.y = music->y + 2;
    iscreen_button1_press(0, music->x - iscreen_window_x + 2, music->y + 2);
    iscreen_button1_release(0, music->x - iscreen_window_x + 2, music->y + 2);
    quantsUntilEnd(8);
    EXPECT_EQ(iscreen_option_value(3), 1);
    EXPECT_EQ(musicOn, 0);
    // Escape goes back; Escape in the menus does nothing else.
    press(SDL_SCANCODE_ESCAPE);
    quantsUntilEnd(8);
    EXPECT_EQ(iscreen_dispatcher->curScreen->name, fixtures::sampleMenuFirstScreen);
    EXPECT_EQ(iscreen_ingame_menu, 0);
}

TEST_F(MenusInGame, TheQuantCounterBlinksEveryTenthQuant) {
    iscreen_cursor_blink = 0;
    for (int n = 0; n < 9; ++n)
        iscreen_quant();
    EXPECT_EQ(iscreen_cursor_blink, 0);
    iscreen_quant();
    EXPECT_EQ(iscreen_cursor_blink, 1);
    EXPECT_EQ(iscreen_quant_counter, 0);
}

TEST_F(MenusInGame, ANetworkTownStayEndsAfterItsTimeLimit) {
    // Time trigger at state 1 on the parameter screen of type 0: (1 + 1) x 1200 quants.
    iscreen_game_type = 0;
    iscreen_param_screens[0].slots[2].set_value(1);
    EXPECT_EQ(iscreen_town_time_limit(), 2400);
    iscreen_in_town = 1;
    net_game_on = 1;
    iscreen_town_countdown = -1;
    static int ringEmptied;
    ringEmptied = 0;
    iscreen_game_calls.emptyEventRing = [] { ++ringEmptied; };
    EXPECT_EQ(quantsUntilEnd(3000), 2400);
    EXPECT_EQ(iscreen_exit_code(), 1);
    EXPECT_EQ(ringEmptied, 1);
    iscreen_in_town = 0;
    net_game_on = 0;
    // Town mode does not save the menu files.
    EXPECT_TRUE(fixtures::readFile("options.dat").empty());
}

// The game's town calls in place: every town quant is one universe step, so the clock moves while the player
// stays; the Gamer in a town keeps the half rate (one game second every second step). The in-game menu and the
// menus outside a town run none.
TEST_F(MenusInGame, EveryTownQuantIsOneUniverseStep) {
    fixtures::writeUniverse(dir.path(), fixtures::testUniverse());
    coreStateReset();
    testing::internal::CaptureStdout();
    uniTovrPrepare();
    testing::internal::GetCapturedStdout();
    gameInstallTownCalls();
    Gamer->status = EKT_STATUS_IN_TOWN;
    HalfStepToggle = 0;
    const int t0 = ektClock.tick;
    iscreen_in_town = 1;
    const struct {
        int quants, seconds, toggle;
    } cases[] = {{200, 100, 0}, {1, 100, 1}, {1, 101, 0}, {7, 104, 1}};
    for (const auto& c : cases) {
        for (int i = 0; i < c.quants; ++i)
            EXPECT_EQ(iscreen_quant(), 0);
        EXPECT_EQ(ektClock.tick - t0, c.seconds) << c.quants;
        EXPECT_EQ(HalfStepToggle, c.toggle) << c.quants;
    }
    // Outside a town (the Gamer on the road) every step is a game second.
    Gamer->status = 11;
    for (int i = 0; i < 6; ++i)
        iscreen_quant();
    EXPECT_EQ(ektClock.tick - t0, 110);
    // The in-game menu (still open) stops it; so do the menus outside a town.
    iscreen_game_calls.acsQuant = [] { return 0; };
    iscreen_ingame_menu = 1;
    for (int i = 0; i < 6; ++i)
        iscreen_quant();
    iscreen_ingame_menu = 0;
    iscreen_in_town = 0;
    for (int i = 0; i < 6; ++i)
        iscreen_quant();
    EXPECT_EQ(ektClock.tick - t0, 110);
    ektFreeUniverse();
}

TEST_F(MenusInGame, TheResultsScreenOpensOnceAfterANetworkGame) {
    iscreen_finit();
    iscreen_results_pending = 1;
    iscreen_prepare();
    iscreen_init();
    EXPECT_EQ(iscreen_dispatcher->curScreen->name, "MultiGame Results screen");
    EXPECT_EQ(iscreen_results_pending, 0);
    EXPECT_EQ(iscreen_results_shown, 1);
    iscreen_game_command(46, 0);
    EXPECT_EQ(iscreen_event_line, 1);
    iscreen_finit();
    iscreen_prepare();
    iscreen_init();
    EXPECT_EQ(iscreen_dispatcher->curScreen->name, fixtures::sampleMenuFirstScreen);
}

TEST_F(MenusInGame, AMissingTownScreenIsFatal) {
    iscreen_finit();
    const fixtures::ChildResult r = fixtures::runInChild([] {
        iscreen_in_town = 1;
        iscreen_init();
    }, dir.path());
    EXPECT_NE(r.exitCode, 0);
    EXPECT_EQ(r.log, "Abbort: Bad aci_iScreenID... code:1 val:-1\nSubj:");
}

// Game commands.

TEST_F(MenusInGame, GameTypeAsLine) {
    const struct {
        int type, line;
    } cases[] = {{0, 1}, {2, 3}, {4, 5}};
    for (const auto& c : cases) {
        iscreen_game_command(22, c.type);
        iscreen_game_command(24, 0);
        EXPECT_EQ(iscreen_event_line, c.line) << c.type;
    }
    iscreen_game_command(22, 5);  // not a game type: kept
    EXPECT_EQ(iscreen_game_type, 4);
}

TEST_F(MenusInGame, ThePortFollowsItsTextAndCommand44ResetsIt) {
    // The sample has no port screen: the option's field is a STRING element of a screen made here.
    iScrStringElement field;
    field.set_text("3000");
    iscreen_option_table[38]->target = &field;
    iscreen_game_command(43, 0);
    EXPECT_EQ(iscreen_server_port, 3000);
    for (const char* text : {"0", "65536", "-5", "port"}) {
        field.set_text(text);
        iscreen_game_command(43, 0);
        EXPECT_EQ(iscreen_server_port, 3000) << text;
    }
    field.set_text("65535");
    iscreen_game_command(43, 0);
    EXPECT_EQ(iscreen_server_port, 65535);
    field.set_text("3000");
    iscreen_game_command(44, 0);
    EXPECT_STREQ(field.text, "2197");
    EXPECT_EQ(iscreen_server_port, 2197);
    iscreen_option_table[38]->target = nullptr;
}

// Options bound to records made here (the sample's menus have no graphics, joystick or proxy screens); the
// bindings are taken back before the menus are freed.
class MenusCommands : public MenusInGame {
protected:
    std::vector<std::pair<int, iScrListItem*>> kept;
    void bind(int option, iScrListItem* target) {
        kept.emplace_back(option, iscreen_option_table[option]->target);
        iscreen_option_table[option]->target = target;
    }
    void TearDown() override {
        for (auto it = kept.rbegin(); it != kept.rend(); ++it)
            iscreen_option_table[it->first]->target = it->second;
        MenusInGame::TearDown();
    }
    // A screen of that name with one object of that name, owned by the dispatcher.
    iScrObject* screenObject(const char* screen, const char* object) {
        auto* sc = new iScrScreen;
        sc->name = screen;
        iscreen_dispatcher->push_front(sc);
        auto* o = new iScrObject;
        o->name = object;
        o->owner = sc;
        sc->objects.push_front(o);
        return o;
    }
};

TEST_F(MenusCommands, DiskSpaceAndCleanUpFollowTheKeepOption) {
    // The worlds' list names the kept terrain files that are measured.
    fixtures::SampleTree tree;
    tree.root = dir.path();
    fixtures::copySampleFile(tree, "wrlds.dat");
    iScrTrigger keep;
    iScrStringElement space, cleanUp;
    bind(25, &keep);
    bind(23, &space);
    bind(24, &cleanUp);
    // The clean-up button: the object "CleanUpObj" of "Graphics screen".
    iScrObject* button = screenObject("Graphics screen", "CleanUpObj");
    ASSERT_TRUE(button->owner->register_ids().ok());
    auto* screenId = new iScrIdEntry;
    screenId->name = "Graphics screen";
    screenId->record = button->owner;
    iscreen_dispatcher->ids.push_front(screenId);
    button->flags = ISCR_OBJ_LOCKED;
    keep.state = 1;
    keepTerrainChanges = 0;
    iscreen_game_command(34, 0);
    // No kept terrain file in the folder: 0 megabytes.
    EXPECT_STREQ(space.text, "DISK SPACE IN USE: 0 MB");
    EXPECT_STREQ(cleanUp.text, "CLEAN UP!");
    EXPECT_EQ(keepTerrainChanges, 1);
    EXPECT_EQ(button->flags & ISCR_OBJ_LOCKED, 0);
    keep.state = 0;
    iscreen_game_command(34, 0);
    EXPECT_STREQ(space.text, "");
    EXPECT_STREQ(cleanUp.text, "");
    EXPECT_EQ(keepTerrainChanges, 0);
    EXPECT_EQ(button->flags & ISCR_OBJ_LOCKED, ISCR_OBJ_LOCKED);
    // Clean up deletes the kept files and then shows the same.
    keep.state = 1;
    iscreen_game_command(35, 0);
    EXPECT_STREQ(space.text, "DISK SPACE IN USE: 0 MB");
    EXPECT_EQ(keepTerrainChanges, 1);
    EXPECT_EQ(button->flags & ISCR_OBJ_LOCKED, 0);
    keep.state = 0;
    iscreen_game_command(35, 0);
    EXPECT_EQ(button->flags & ISCR_OBJ_LOCKED, ISCR_OBJ_LOCKED);
    EXPECT_EQ(keepTerrainChanges, 0);
    keepTerrainChanges = 0;
}

TEST_F(MenusCommands, JoystickSettingsTakeTheModeOptionAndTheDirectionButtonsBinding) {
    iScrTrigger mode;
    mode.numState = 3;
    bind(32, &mode);
    const int savedType = joystickType, savedButton = JoystickDirectionButton;
    mode.state = 2;
    controls_set_binding(ACTION_JOYSTICK_DIRECTION, 0x4000000 + 5, 0);
    iscreen_game_command(38, 0);
    EXPECT_EQ(joystickType, 2);
    EXPECT_EQ(JoystickDirectionButton, 0x4000000 + 5);
    mode.state = 0;
    controls_set_binding(ACTION_JOYSTICK_DIRECTION, 0x4000000 + 2, 0);
    iscreen_game_command(38, 0);
    EXPECT_EQ(joystickType, 0);
    EXPECT_EQ(JoystickDirectionButton, 0x4000000 + 2);
    joystickType = savedType;
    JoystickDirectionButton = savedButton;
}

TEST_F(MenusCommands, TheProxyFieldsKeepTheirTerrainWhileTheProxyIsOnAndLoseItWhenItIsOff) {
    iScrTrigger proxy;
    bind(33, &proxy);
    iScrObject* owners[4];
    iScrStringElement* fields[4];
    const int options[4] = {36, 34, 37, 35};
    for (int i = 0; i < 4; ++i) {
        owners[i] = screenObject(("Proxy " + std::to_string(i)).c_str(), "Field");
        fields[i] = new iScrStringElement;
        fields[i]->terrainNum = 3 + i;
        owners[i]->add_element(fields[i]);
        bind(options[i], fields[i]);
    }
    // The menus' start ran the command before these fields were bound: the first call is the next one.
    iscreen_game_commands_reset();
    proxy.state = 0;
    iscreen_game_command(41, 0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(fields[i]->terrainNum, -1) << i;
        EXPECT_EQ(owners[i]->flags & 0x111000, 0x111000) << i;
    }
    proxy.state = 1;
    for (iScrObject* o : owners) o->flags &= ~0x11000;
    iscreen_game_command(41, 0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(fields[i]->terrainNum, 3 + i) << i;  // remembered at the first call
        EXPECT_EQ(owners[i]->flags & 0x111000, 0x11000) << i;
    }
}

TEST_F(MenusCommands, TheOwnAddressIsShownInDottedDecimal) {
    iScrStringElement address;
    bind(41, &address);
    const IPaddress saved = XSocketOwnAddress;
    SDLNet_Write32(0x0A010203, &XSocketOwnAddress.host);
    iscreen_show_own_address();
    EXPECT_STREQ(address.text, "10.1.2.3");
    SDLNet_Write32(0xC0A8FE01, &XSocketOwnAddress.host);
    iscreen_show_own_address();
    EXPECT_STREQ(address.text, "192.168.254.1");
    // Command 47 asks the system for the address first: four numbers of 0 to 255.
    iscreen_game_command(47, 0);
    unsigned a = 256, b = 256, c = 256, d = 256;
    char rest = 0;
    EXPECT_EQ(std::sscanf(address.text, "%u.%u.%u.%u%c", &a, &b, &c, &d, &rest), 4) << address.text;
    EXPECT_TRUE(a < 256 && b < 256 && c < 256 && d < 256) << address.text;
    XSocketOwnAddress = saved;
}

TEST_F(MenusCommands, ResetKeyBindingsRestoresTheDefaults) {
    controls_set_binding(14, SDL_SCANCODE_F, 0);
    controls_set_binding(17, SDL_SCANCODE_G, 1);
    iscreen_game_command(18, 0);
    EXPECT_EQ(controls_binding(14, 0), 30);  // key 1
    EXPECT_EQ(controls_binding(17, 0), 33);  // key 4
    EXPECT_EQ(controls_binding(17, 1), 0);
}

TEST_F(MenusInGame, TheInGameMenuOpensOnlyInASinglePlayerTown) {
    iscreen_game_command(16, 0);
    EXPECT_EQ(iscreen_ingame_menu, 0);  // not in a town
    iscreen_in_town = 1;
    net_game_on = 1;
    iscreen_game_command(16, 0);
    EXPECT_EQ(iscreen_ingame_menu, 0);
    net_game_on = 0;
    iscreen_game_calls.itemInHand = [] { return 1; };
    iscreen_game_command(16, 0);
    EXPECT_EQ(iscreen_ingame_menu, 0);
    iscreen_game_calls.itemInHand = nullptr;
    iscreen_game_command(16, 0);
    EXPECT_EQ(iscreen_ingame_menu, 1);
    iscreen_ingame_menu = 0;
    iscreen_in_town = 0;
}

TEST_F(MenusInGame, EffectsVolumeFollowsTheScrollerOnlyWithSoundOn) {
    soundAvailable = 1;
    soundMuted = 0;
    // Sound switch at state 1 ("Off"): code 1 switches the effects off, code 2 leaves the volume.
    iscreen_option_set_value(0, 1);
    effectsVolume = 77;
    iscreen_game_command(1, 0);
    EXPECT_EQ(effectsOn, 0);
    iscreen_game_command(2, 0);
    EXPECT_EQ(effectsVolume, 77);
    // On: 12 of 16 is 192.
    iscreen_option_set_value(0, 0);
    iscreen_game_command(1, 0);
    iscreen_game_command(2, 0);
    EXPECT_EQ(effectsVolume, 192);
    // A maximum of 0 gives volume 0 for both volumes.
    auto* sound = static_cast<iScrScrollerElement*>(iscreen_option_object(1));
    auto* music = static_cast<iScrScrollerElement*>(iscreen_option_object(4));
    sound->maxValue = 0;
    music->maxValue = 0;
    iscreen_game_command(2, 0);
    EXPECT_EQ(effectsVolume, 0);
    musicVolume = 100;
    iscreen_game_command(4, 0);
    EXPECT_EQ(musicGetVolume(), 0);
    soundAvailable = 0;
}

TEST_F(MenusInGame, TheMusicCommandsLeaveTheMusicVolumeAsTheStartMark) {
    // The menus' start applied the sample's music volume, 12 of 16.
    EXPECT_EQ(musicStartMark, 192);
    // The music switch off (state 1): the mark is the volume as it stands.
    iscreen_option_set_value(3, 1);
    musicVolume = 100;
    iscreen_game_command(3, 0);
    EXPECT_EQ(musicOn, 0);
    EXPECT_EQ(musicStartMark, 100);
    // The volume scroller: 4 of 16 is 64, and so is the mark.
    auto* music = static_cast<iScrScrollerElement*>(iscreen_option_object(4));
    ASSERT_NE(music, nullptr);
    music->value = 4;
    music->maxValue = 16;
    iscreen_game_command(4, 0);
    EXPECT_EQ(musicGetVolume(), 64);
    EXPECT_EQ(musicStartMark, 64);
    // The effects commands leave it.
    iscreen_game_command(2, 0);
    EXPECT_EQ(musicStartMark, 64);
}

TEST_F(MenusInGame, SlotsAndOptionsOutOfRangeAreRefused) {
    iscreen_game_command(7, 8);
    EXPECT_EQ(iscreen_save_slot, 8);
    for (int v : {9, -1, 255})
        iscreen_game_command(7, v);
    EXPECT_EQ(iscreen_save_slot, 8);
    // Option 45 refreshes, 46 and -1 are no options.
    iscreen_game_command(19, 45);
    iscreen_game_command(19, 46);
    iscreen_game_command(19, -1);
    // Codes without an effect and out of range do nothing to the event line.
    iscreen_event_line = 9;
    for (int code : {0, 20, 21, 48, -3, 1000})
        iscreen_game_command(code, 1);
    EXPECT_EQ(iscreen_event_line, 9);
}

TEST_F(MenusInGame, NetworkCommandsWithoutAClientSetTheirFailureLines) {
    const struct {
        int code, line;
    } cases[] = {{8, 1}, {14, 1}, {15, 4}, {37, 1}, {23, 3}, {46, 3}};
    // The local server is looked for at the own address (loopback here) on port 1, where no game server listens.
    const IPaddress savedOwn = XSocketOwnAddress;
    SDLNet_Write32(0x7F000001, &XSocketOwnAddress.host);
    iscreen_server_port = 1;
    for (const auto& c : cases) {
        iscreen_event_line = 0;
        iscreen_game_command(c.code, 0);
        EXPECT_EQ(iscreen_event_line, c.line) << c.code;
    }
    XSocketOwnAddress = savedOwn;
    net_game_on = 1;
    iscreen_game_command(33, 0);
    EXPECT_EQ(net_game_on, 0);
}

TEST_F(MenusInGame, GameParametersReadAndShowBackByType) {
    // Type 0: cash 500 typed, "BirthTrig" state 0 stores -1 and shows back as 0; field 6 = 3 shows as state 0.
    iscreen_game_type = 0;
    iscreen_param_screens[0].slots[4].set_value(0);
    iscreen_read_game_params();
    EXPECT_EQ(net_game_params.gameType, 0);
    EXPECT_EQ(net_game_params.startCash, 500);
    EXPECT_EQ(net_game_params.world, -1);
    net_game_params.world = 1;
    net_game_params.startCash = 1200;
    iscreen_show_game_params();
    EXPECT_EQ(iscreen_param_screens[0].slots[4].value(), 2);
    EXPECT_EQ(iscreen_param_screens[0].slots[0].value(), 1200);
    net_game_params.world = 3;
    iscreen_show_game_params();
    EXPECT_EQ(iscreen_param_screens[0].slots[4].value(), 0);
    // Type 1: the three world triggers take one value.
    net_game_params.gameType = 1;
    net_game_params.world = 1;
    iscreen_show_game_params();
    EXPECT_EQ(iscreen_game_type, 1);
    for (iScrListItem* t : iscreen_param_screens[1].slots[4].objects)
        EXPECT_EQ(static_cast<iScrTrigger*>(t)->state, 1);
    // Locking reaches the owners of the number fields and the triggers.
    iscreen_lock_game_params();
    auto* cash = static_cast<iScrElement*>(iscreen_param_screens[2].slots[0].objects[0]);
    EXPECT_TRUE(cash->owner->flags & ISCR_OBJ_LOCKED);
    EXPECT_TRUE(static_cast<iScrObject*>(iscreen_param_screens[4].slots[4].objects[0])->flags & ISCR_OBJ_LOCKED);
    iscreen_unlock_game_params();
    EXPECT_FALSE(cash->owner->flags & ISCR_OBJ_LOCKED);
}

}  // namespace
