// The in-game menu's step and commands over the sample menu: opening and closing (options.dat written), quitting,
// switches and volumes to and from the options, the save slots' names and their selection.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/acs_scb_writer.h"
#include "fixtures/child.h"
#include "fixtures/memory_frame.h"
#include "fixtures/option_table.h"
#include "fixtures/sample_ingame_menu.h"
#include "fixtures/save_slot_writer.h"
#include "fixtures/tempdir.h"
#include "game/flow/game_rto.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_texts.h"
#include "menus/aci_turbo.h"
#include "interface/acs_engine.h"
#include "interface/acs_menu.h"
#include "interface/acs_script.h"
#include "menus/iscreen_input.h"
#include "menus/iscreen_mouse.h"
#include "menus/iscreen_options.h"
#include "network/net_connect.h"

namespace {

std::string readAll(const std::string& path) { return fixtures::readFile(path); }

class AcsMenu : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(options.ok) << options.failure;
        fixtures::writeSampleIngameMenu(dir.path());
        aciSelectTexts(0);
        acsMenuReset();
        if (!iscreen_key_buffer) iscreen_init_keybuf();
        iscreen_key_buffer->clear();
        ASSERT_TRUE(acsLoadScript(acsScriptName).ok());
        acsInstallCalls();
        pendingRTOID = gameEndType = 0;
    }
    void TearDown() override {
        acsFreeScript();
        acsMenuReset();
        delete aciCurrentDispatcher;  // a town's dispatcher of a test
        aciCurrentDispatcher = nullptr;
        pendingRTOID = gameEndType = 0;
        net_game_on = 0;
        turboInverted = 0;
    }
    static aciScreenDispatcher& d() { return *aciScreenDispatcherPtr; }
    static std::string text(int id) {
        const aciScreenObject* o = d().find_object(id);
        return o ? static_cast<const aciScreenInputField*>(o)->str() : "<none>";
    }
    // The menu's first step, then steps until the opening event has placed and filled everything.
    void openMenu() {
        ASSERT_EQ(acsQuant(), 0);
        for (int i = 0; i < 6; ++i) ASSERT_EQ(acsQuant(), 0);
    }

    fixtures::TempDir dir;
    fixtures::ScopedChdir cd{dir.path()};
    fixtures::MemoryFrame frame{800, 600};
    fixtures::ScopedOptionTable options;
};

TEST_F(AcsMenu, ClosingWritesTheOptionsFileUnchangedAndResetsTheEntryScreen) {
    iscreen_save_options();
    const std::string before = readAll("options.dat");
    std::remove("options.dat");
    openMenu();
    EXPECT_EQ(acsMenuActive, 1);
    iscreen_key_buffer->put(SDL_SCANCODE_ESCAPE, 1);  // cancels the name's input and leaves the menu
    EXPECT_EQ(acsQuant(), 1);
    EXPECT_EQ(acsMenuActive, 0);
    EXPECT_EQ(acsEntryScreen, 1);
    EXPECT_EQ(readAll("options.dat"), before);
}

TEST_F(AcsMenu, QuitOutsideATownLeavesTheGameAndKeepsAnEndingAlreadySet) {
    openMenu();
    acsCommand(0, 0, 0, 0);
    EXPECT_EQ(pendingRTOID, 4);
    EXPECT_EQ(gameEndType, 7);
    EXPECT_EQ(acsQuant(), 1);
    gameEndType = 3;
    openMenu();
    acsCommand(0, 0, 0, 0);
    EXPECT_EQ(gameEndType, 3);
}

TEST_F(AcsMenu, SwitchesAndVolumesGoToTheOptionsAndComeBack) {
    openMenu();
    // The opening showed the options: sound on, music on.
    iscreen_option_set_value(0, 0);
    acsCommand(6, 0, 0, 0);
    EXPECT_EQ(text(10), "ON");
    acsCommand(11, 0, 0, 0);  // flip the sound switch
    EXPECT_EQ(text(10), "OFF");
    EXPECT_EQ(iscreen_option_value(0), 1);
    iscreen_option_set_value(3, 0);
    acsCommand(7, 0, 0, 0);
    acsCommand(12, 0, 0, 0);
    EXPECT_EQ(text(9), "OFF");
    EXPECT_EQ(iscreen_option_value(3), 1);
    // The options' sound volume slider runs to 16 (option 2): volume 5 of a menu slider of 10 sets option 1 to 8,
    // 3 of 10 to 4 (integer division).
    ASSERT_EQ(iscreen_option_value(2), 16);
    static_cast<aciScreenScroller*>(d().find_object(12))->value = 5;
    acsCommand(3, 0, 0, 0);
    EXPECT_EQ(iscreen_option_value(1), 8);
    static_cast<aciScreenScroller*>(d().find_object(12))->value = 3;
    acsCommand(3, 0, 0, 0);
    EXPECT_EQ(iscreen_option_value(1), 4);
    acsCommand(8, 0, 0, 0);  // back from the option: 4 of 16 on a slider of 10
    EXPECT_EQ(d().get_value(12, 0), 2);
    // The turbo switch: shown OFF from the setting at the opening, flipped ON.
    EXPECT_EQ(text(27), "OFF");
    acsCommand(19, 0, 0, 0);
    EXPECT_EQ(text(27), "ON");
    EXPECT_EQ(turboInverted, 1);
    turboInverted = 0;
    acsCommand(18, 0, 0, 0);
    EXPECT_EQ(text(27), "OFF");
}

TEST_F(AcsMenu, SlotsShowTheirNamesAndAnEmptySlotIsEmptiedForANewName) {
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    fixtures::writeSaveSlotHead(dir.path(), 2, "RUN1", "Podish, 2:10:00:00");
    fixtures::writeSaveSlotHead(dir.path(), 3, std::string(40, 'N'), "");
    // A file shorter than its header word says.
    fixtures::writeFile(dir.file("savegame/save04.dat"), std::vector<uint8_t>{9, 0, 0, 0, 'A', 'B'});
    openMenu();
    // The first slot's field was selected and is being edited from the start, emptied for a new name.
    EXPECT_EQ(acsSaveSlot, 0);
    EXPECT_EQ(acsSaveNameField, 16);
    EXPECT_EQ(d().input, d().find_object(16));
    EXPECT_EQ(text(17), "EMPTY SLOT");
    EXPECT_EQ(text(18), "RUN1");
    EXPECT_EQ(text(19), std::string(20, 'N'));  // cut to the field's 20 characters
    EXPECT_EQ(text(20), "EMPTY SLOT");
    // Choosing slot 1: slot 0's edit is cancelled, slot 1's field emptied; Escape brings its text back.
    EXPECT_EQ(acsCommand(15, 17, 1, 0), 1);
    EXPECT_EQ(text(16), "EMPTY SLOT");
    EXPECT_EQ(text(17), "");
    d().start_input(17);
    EXPECT_EQ(text(17), "_");
    d().input_key(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(text(17), "EMPTY SLOT");
    EXPECT_EQ(acsSaveSlot, 1);
    // A used slot keeps its name when chosen.
    acsSelectSlot(18, 2);
    EXPECT_EQ(text(18), "RUN1");
    EXPECT_EQ(acsSaveNameField, 18);
    // An id that is not on the screen changes nothing.
    acsSelectSlot(77, 5);
    EXPECT_EQ(acsSaveSlot, 2);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The menu opens on the slot chosen last time: its field is edited from the start, and the names the opening
// shows of the other slots a step later leave what is typed into it alone.
TEST_F(AcsMenu, TheOpeningLeavesTheEditedSlotNameAlone) {
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    fixtures::writeSaveSlotHead(dir.path(), 2, "RUN1", "Podish, 2:10:00:00");
    struct Case {
        int slot;
        const char* edited;  // the field's text once the menu has opened
        const char* typed;   // after the A key
    };
    const Case cases[] = {{3, "_", "a_"}, {2, "RUN1_", "RUN1a_"}};
    for (const Case& c : cases) {
        acsSaveSlot = c.slot;
        acsSaveNameField = 16 + c.slot;
        ASSERT_EQ(acsQuant(), 0);
        iscreen_key_buffer->put(SDL_SCANCODE_A, 1);
        for (int i = 0; i < 6; ++i) ASSERT_EQ(acsQuant(), 0);
        EXPECT_EQ(d().input, d().find_object(16 + c.slot)) << c.slot;
        EXPECT_EQ(text(16 + c.slot), c.typed) << c.slot;
        EXPECT_EQ(text(16), "EMPTY SLOT") << c.slot;
        d().input_key(SDL_SCANCODE_BACKSPACE);
        EXPECT_EQ(text(16 + c.slot), c.edited) << c.slot;
        iscreen_key_buffer->put(SDL_SCANCODE_ESCAPE, 1);
        EXPECT_EQ(acsQuant(), 1) << c.slot;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(AcsMenu, SaveOutsideATownWritesNoSavedGame) {
    openMenu();
    ASSERT_EQ(aciCurrentDispatcher, nullptr);  // the driving pause: no town
    acsSelectSlot(17, 1);
    acsCommand(16, 0, 0, 0);
    EXPECT_FALSE(std::filesystem::exists("savegame/save01.dat"));
    EXPECT_FALSE(std::filesystem::exists("savegame/save00.dat"));
    // The chosen slot's field says why, its edit over.
    EXPECT_EQ(text(17), "SAVE IN TOWNS ONLY");
    EXPECT_EQ(d().input, nullptr);
    EXPECT_EQ(text(16), "EMPTY SLOT");
}

// In a town, SAVE clicked says so on its button ("SAVED"); the menu closed and opened again, the button reads
// SAVE as before.
TEST_F(AcsMenu, TheSavedLabelLeavesTheButtonWhenTheMenuCloses) {
    aciCurrentDispatcher = new actIntDispatcher;
    aciCurrentDispatcher->flags |= ACI_TOWN;
    acsEntryScreen = 2;  // the town's screen
    openMenu();
    ASSERT_EQ(d().current->id, 2);
    ASSERT_EQ(text(30), "SAVE");
    const aciScreenObject* save = d().find_object(30);
    iscreen_mouse_x = save->x + 2;
    iscreen_mouse_y = save->y + 2;
    acsSelectSlot(17, 1);
    acsCommand(16, 0, 0, 0);
    EXPECT_EQ(text(30), "SAVED");
    iscreen_key_buffer->put(SDL_SCANCODE_ESCAPE, 1);
    ASSERT_EQ(acsQuant(), 1);
    EXPECT_EQ(text(30), "SAVE");
    acsEntryScreen = 2;
    openMenu();
    EXPECT_EQ(text(30), "SAVE");
    iscreen_key_buffer->put(SDL_SCANCODE_ESCAPE, 1);
    EXPECT_EQ(acsQuant(), 1);
}

TEST_F(AcsMenu, AnEntryScreenTheScriptDoesNotHaveClosesTheMenuAtOnce) {
    acsEntryScreen = 5;
    EXPECT_EQ(acsQuant(), 1);
    EXPECT_EQ(acsMenuActive, 0);
    EXPECT_EQ(acsEntryScreen, 1);
    // The town's screen 2 of the sample menu opens and stays.
    acsEntryScreen = 2;
    EXPECT_EQ(acsQuant(), 0);
    EXPECT_EQ(d().current->id, 2);
}

TEST_F(AcsMenu, ANetworkGameTakesTheKeyboardWhileTheMenuRuns) {
    net_game_on = 1;
    ASSERT_EQ(acsQuant(), 0);
    EXPECT_EQ(keyboardTaken, 1);
    iscreen_key_buffer->put(SDL_SCANCODE_ESCAPE, 1);
    EXPECT_EQ(acsQuant(), 1);
    EXPECT_EQ(keyboardTaken, 0);
}

TEST_F(AcsMenu, AVolumeCommandWithoutItsSliderEndsTheMenu) {
    for (int code : {3, 4, 8, 9}) {
        const fixtures::ChildResult r = fixtures::runInChild(
            [code] {
                fixtures::AcsScbWriter w;
                w.screen().id(1).close();
                if (!acsLoadScriptBytes("t.scb", w.end().plainFile()).ok()) return;
                d().open_screen();
                acsCommand(code, 0, 0, 0);
            },
            dir.path());
        EXPECT_EQ(r.exitCode, 1) << code;
        const std::string id = code == 3 || code == 8 ? "12" : "11";
        EXPECT_NE(r.log.find("Abbort: Missing menu scroller... code:1 val:" + id), std::string::npos) << r.log;
    }
    // Switch commands without their switch do nothing.
    fixtures::AcsScbWriter w;
    w.screen().id(1).close();
    ASSERT_TRUE(acsLoadScriptBytes("t.scb", w.end().plainFile()).ok());
    d().open_screen();
    for (int code = 5; code <= 19; ++code)
        if (code != 8 && code != 9 && code != 16) acsCommand(code, 40, 0, 0);
}

}  // namespace
