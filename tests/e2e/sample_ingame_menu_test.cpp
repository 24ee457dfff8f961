// The in-game menu of the sample tree: from NEW GAME the player drives, Escape pauses the game and opens the menu
// (the first save slot's name field is being edited), clicks switch sound and music off (a screenshot), a click
// on QUIT leaves the game for the main menu, and the options file keeps both switches. Headless, on a clock of the
// test's own; the menu's frame is kept as a golden.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <string>

#include "core/world_open.h"
#include "fixtures/child.h"
#include "fixtures/golden_frame.h"
#include "fixtures/key_press.h"
#include "fixtures/pointer_steps.h"
#include "fixtures/sample_game_run.h"
#include "fixtures/sample_ingame_menu.h"
#include "fixtures/sample_tree.h"
#include "fixtures/tempdir.h"
#include "game/view/game_view.h"
#include "interface/aci_dispatcher.h"
#include "interface/acs_engine.h"
#include "interface/acs_menu.h"
#include "lib/dozuve/xmouse.h"
#include "menus/iscreen_game.h"
#include "menus/iscreen_options.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit.h"

namespace {

// The game shows the menu's 640 x 480 panel at (80, 60).
constexpr int panelX = 80, panelY = 60;

void clickObject(int id) {
    const fixtures::SampleIngameBox b = fixtures::sampleIngameMenuBox(id);
    fixtures::pushPointerClick(panelX + b.x + b.w / 2, panelY + b.y + b.h / 2);
}

const char* fieldText(int id) {
    const aciScreenDispatcher* d = aciScreenDispatcherPtr;
    const aciScreenObject* o = d ? d->find_object(id) : nullptr;
    return o && o->type == ACS_INPUT_FIELD ? static_cast<const aciScreenInputField*>(o)->str() : "-";
}

int menuPass = 0, gamePass = 0, backPass = 0;
bool played = false;
void scriptPass() {
    if (iscreen_running && !played) {
        if (++menuPass == 40) fixtures::pushKeyPress(SDL_SCANCODE_RETURN);
        return;
    }
    if (played) {
        // Back in the main menu after QUIT.
        if (iscreen_running && ++backPass == 10) {
            std::printf("SCRIPT main-menu %d %d %d\n", world_is_open ? 1 : 0, iscreen_option_value(0),
                        iscreen_option_value(3));
            SDL_Event e{};
            e.type = SDL_QUIT;
            SDL_PushEvent(&e);
        }
        return;
    }
    const TovrelUnit* u = actionDispatcher.playerUnit;
    if (!world_is_open || !aciCurrentDispatcher || (gamePass == 0 && (!u || u->doorState != 1))) return;
    switch (++gamePass) {
    case 10:
        std::printf("SCRIPT driving %d %d\n", pauseState, acsMenuActive);
        fixtures::pushKeyPress(SDL_SCANCODE_ESCAPE);
        break;
    case 20:
        std::printf("SCRIPT menu %d %d [%s] [%s] [%s] [%s]\n", pauseState >= 2 ? 1 : 0, acsMenuActive, fieldText(16),
                    fieldText(17), fieldText(10), fieldText(9));
        clickObject(ACS_SOUND_TRIG);
        break;
    case 26:
        clickObject(ACS_MUSIC_TRIG);
        break;
    case 32:
        std::printf("SCRIPT switched [%s] [%s] %d %d\n", fieldText(10), fieldText(9), iscreen_option_value(0),
                    iscreen_option_value(3));
        fixtures::pushKeyPress(SDL_SCANCODE_F11);
        break;
    case 38:
        clickObject(32);  // QUIT
        played = true;
        break;
    default: break;
    }
}

bool has(const std::string& out, const std::string& line) { return out.find("SCRIPT " + line + "\n") != std::string::npos; }

TEST(SampleIngameMenu, EscapeOpensTheMenuItsSwitchesTurnSoundAndMusicOffAndQuitLeavesForTheMainMenu) {
    fixtures::TempDir dir;
    fixtures::writeSampleTree(dir.path());
    const fixtures::ChildResult r = fixtures::runSampleGame(dir.path(), scriptPass);
    EXPECT_EQ(r.exitCode, 0) << r.log;
    EXPECT_EQ(r.signal, 0);
    EXPECT_TRUE(has(r.out, "driving 0 0")) << r.out;
    // Paused with the menu open; the first slot's field is emptied for a name and being edited.
    EXPECT_TRUE(has(r.out, "menu 1 1 [_] [EMPTY SLOT] [ON] [ON]") || has(r.out, "menu 1 1 [ ] [EMPTY SLOT] [ON] [ON]"))
        << r.out;
    EXPECT_TRUE(has(r.out, "switched [OFF] [OFF] 1 1")) << r.out;
    // QUIT left the game (no ending picture) for the main menu; the options kept both switches.
    EXPECT_TRUE(has(r.out, "main-menu 0 1 1")) << r.out;
    fixtures::expectGoldenShot(dir.file("Tovrels0000.bmp"), "sample_ingame_menu_en.bmp", r.out);
}

}  // namespace
