// The interface's operations in the sample game: from NEW GAME the player's vehicle leaves the first town and
// drives; a message of two pages is shown on the message panel (its first page is kept as a golden), Tab turns to
// the second page and Tab on it hides the panel; then the leave key ends the game on the edition's exit picture,
// which a key press closes, ending the program. Headless, on a clock of the test's own.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/world_open.h"
#include "fixtures/child.h"
#include "fixtures/golden_frame.h"
#include "fixtures/key_press.h"
#include "fixtures/sample_game_run.h"
#include "fixtures/sample_tree.h"
#include "fixtures/tempdir.h"
#include "game/flow/game_rto.h"
#include "game/flow/picture_screen.h"
#include "core/controls.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_operations.h"
#include "interface/aci_text_panel.h"
#include "lib/zurur/xevent.h"
#include "lib/zurur/xgame.h"
#include "lib/zurur/xrto.h"
#include "menus/iscreen_game.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit.h"

namespace fs = std::filesystem;

namespace {

using fixtures::heldKeys;

// Twenty lines: a page of sixteen and a page of four.
std::string twoPages() {
    std::string text = "A message for the driver";
    for (int i = 1; i < 20; ++i) text += "\nline " + std::to_string(i + 1);
    return text;
}

void panelLine(const char* what) {
    const actIntDispatcher& d = *aciCurrentDispatcher;
    std::printf("SCRIPT %s %d %d %d %d\n", what, d.flags & ACI_TEXT_PANEL ? 1 : 0, d.flags & ACI_OVERLAY ? 1 : 0,
                d.textPanel.pageIndex, d.textPanel.revealed);
}

// The script in passes of the loop: the main menu's Return on NEW GAME, then steps counted from the first pass
// in which the player's vehicle drives; after the leave key, a key press every 20 passes for the exit picture.
int menuPass = 0, gamePass = 0, afterLeave = 0;
bool left = false;
void scriptPass() {
    if (left) {
        heldKeys[SDL_SCANCODE_F10] = 0;
        if (++afterLeave % 20 == 0) fixtures::pushKeyPress(SDL_SCANCODE_RETURN);
        return;
    }
    if (iscreen_running && gamePass == 0) {
        if (++menuPass == 40) fixtures::pushKeyPress(SDL_SCANCODE_RETURN);
        return;
    }
    const TovrelUnit* u = actionDispatcher.playerUnit;
    if (!world_is_open || !aciCurrentDispatcher || (gamePass == 0 && (!u || u->doorState != 1))) return;
    ++gamePass;
    switch (gamePass) {
    case 1: heldKeys[SDL_SCANCODE_UP] = 1; break;  // drive on
    case 20: {
        heldKeys[SDL_SCANCODE_UP] = 0;
        const std::string text = twoPages();
        aciShowMessage(text.c_str());
        break;
    }
    case 21: panelLine("shown"); break;
    case 40:
        panelLine("revealed");
        fixtures::pushKeyPress(SDL_SCANCODE_F11);
        break;
    case 46: fixtures::pushKeyPress(SDL_SCANCODE_TAB); break;
    case 50:
        panelLine("second");
        fixtures::pushKeyPress(SDL_SCANCODE_TAB);
        break;
    case 56: panelLine("hidden"); break;
    case 60:
        heldKeys[SDL_SCANCODE_F10] = 1;  // the leave key
        left = true;
        break;
    default: break;
    }
}

// When the loop has ended: the picture object's first picture, count and next object.
void reportExitPicture() {
    const auto* show = static_cast<const ShowImageRTO*>(rto_get(RTO_SHOW_IMAGE_ID));
    std::printf("SCRIPT exit-picture %s %d %d\n", show ? show->Names[0] : "none", show ? show->Count : 0,
                show ? show->NextID : 0);
}

bool has(const std::string& out, const std::string& line) { return out.find("SCRIPT " + line + "\n") != std::string::npos; }

TEST(SampleInterfaceOps, AMessageAfterTheDrivePagesAwayAndTheLeaveKeyEndsOnTheExitPicture) {
    fixtures::TempDir dir;
    fixtures::writeSampleTree(dir.path());
    const fixtures::ChildResult r = fixtures::runSampleGame(dir.path(), scriptPass, reportExitPicture);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.log, "");
    // Shown over the whole screen (event 12 opens the overlay), a line revealed at every flush.
    EXPECT_TRUE(has(r.out, "shown 1 1 0 1")) << r.out;
    EXPECT_TRUE(has(r.out, "revealed 1 1 0 16")) << r.out;
    EXPECT_TRUE(has(r.out, "second 1 1 1 4")) << r.out;
    // Closing the panel (event 13) zeroes its page and revealed-line counters.
    EXPECT_TRUE(has(r.out, "hidden 0 0 0 0")) << r.out;
    EXPECT_TRUE(has(r.out, "exit-picture img/img6.bmp 1 -1")) << r.out;
    fixtures::expectGoldenShot(dir.file("Tovrels0000.bmp"), "sample_message_en.bmp", r.out);
}

}  // namespace
