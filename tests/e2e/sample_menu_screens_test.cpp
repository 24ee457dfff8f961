// The sample's menu screens as a new user meets them: from the title screen by the keys to the network menu, a
// click on "Hall of fame" moves to the hall, which has no network game's results yet: its rows are empty, and nothing
// of the network menu's texts and their shadows stays beside them.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <string>

#include "fixtures/golden_frame.h"
#include "fixtures/key_press.h"
#include "fixtures/sample_game_run.h"
#include "fixtures/sample_game_steps.h"
#include "fixtures/sample_menu_script.h"
#include "fixtures/sample_tree.h"
#include "fixtures/tempdir.h"
#include "media/screenshot.h"
#include "menus/iscreen_game.h"
#include "menus/iscreen_records.h"

namespace {

std::string lastScreen;
int screenPasses = 0, passes = 0;

void quit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

void script() {
    const iScrScreen* s = iscreen_dispatcher ? iscreen_dispatcher->curScreen : nullptr;
    const std::string screen = s ? s->name : "";
    if (screen != lastScreen) {
        lastScreen = screen;
        screenPasses = 0;
        std::printf("SCRIPT screen %s\n", screen.c_str());
    }
    ++screenPasses;
    if (++passes == 3000) {
        std::printf("SCRIPT stuck %s\n", screen.c_str());
        quit();
    }
    if (screen == fixtures::sampleMenuFirstScreen) {
        // "Network game" is the entry above "Quit": Up twice from "New game", then Return.
        if (screenPasses == 40 || screenPasses == 50) fixtures::pushKeyPress(SDL_SCANCODE_UP);
        if (screenPasses == 60) fixtures::pushKeyPress(SDL_SCANCODE_RETURN);
    } else if (screen == fixtures::sampleMenuNetworkScreen) {
        if (screenPasses == 40) fixtures::clickScreenObject("HallEntry");
    } else if (screen == "HallOfFame screen") {
        if (screenPasses == 60) {
            std::printf("SCRIPT shot hall\n");
            makeScreenShot();
        }
        if (screenPasses == 70) quit();
    }
}

TEST(SampleMenuScreens, TheEmptyHallOfFameShowsNothingOfTheScreenBefore) {
    fixtures::TempDir dir;
    fixtures::writeSampleTree(dir.path());
    fixtures::stayInTowns = false;
    const fixtures::ChildResult r = fixtures::runSampleGame(dir.path(), script);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out.find("SCRIPT stuck"), std::string::npos) << r.out;
    ASSERT_NE(r.out.find("SCRIPT shot hall"), std::string::npos) << r.out;
    fixtures::expectGoldenShot(dir.file("Tovrels0000.bmp"), "sample_hall_of_fame_en.bmp", r.out);
}

}  // namespace
