// The player's death in the sample tree's second world and what follows it: from NEW GAME the player clicks the
// driving panel's worlds box and Glorx. The jump sets the car down at the map point it left, dropped from height
// 255; in Glorx a horde nest hovers at height 270 near that point, the falling car touches it, and the horde it lets
// out hits the car every frame (no attacker) until, with no key held, it is wrecked in the air. Without the
// continuation item the game is over: the game is left and the game-over picture (img0) shows; it waits for the
// player (no key for 200 passes: still the picture), a key goes on to the main menu, and NEW GAME there starts a
// new game in Oriel. Headless, on a clock of the test's own; every wait has a deadline that ends the run naming
// what it waited for.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/current_world.h"
#include "core/world_open.h"
#include "fixtures/child.h"
#include "fixtures/key_press.h"
#include "fixtures/sample_game_run.h"
#include "fixtures/sample_end_pictures.h"
#include "fixtures/sample_game_steps.h"
#include "fixtures/sample_tree.h"
#include "fixtures/tempdir.h"
#include "game/flow/game_rto.h"
#include "lib/dozuve/xgraph.h"
#include "menus/iscreen_game.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit.h"
#include "world/horde.h"

namespace {

// What the run waits for, in turn; each wait ends the run, naming it, after `Deadline` passes of the loop.
enum class Wait { FirstGame, Glorx, Wreck, Picture, MainMenu, SecondGame, Done };
const char* waitName(Wait w) {
    switch (w) {
        case Wait::FirstGame: return "the first game";
        case Wait::Glorx: return "Glorx";
        case Wait::Wreck: return "the wreck";
        case Wait::Picture: return "the game-over picture";
        case Wait::MainMenu: return "the main menu";
        case Wait::SecondGame: return "the second game";
        case Wait::Done: return "nothing";
    }
    return "?";
}
constexpr int Deadline = 3000;
// Passes the game-over picture is left to stand without a key.
constexpr int PictureWait = 200;

// How many pixels of the frame differ from the sample's picture img<n>.
int differsFromPicture(int n) {
    const std::vector<uint8_t> picture = fixtures::sampleEndPicture(n);
    const int w = fixtures::sampleEndPictureWidth, h = fixtures::sampleEndPictureHeight;
    if (picture.size() != static_cast<size_t>(4 + w * h) || !xgrScreen.ScreenBuf || xgrScreen.xsize < w ||
        xgrScreen.ysize < h)
        return -1;
    int differ = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) differ += xgrScreen.line(y)[x] != picture[static_cast<size_t>(4 + y * w + x)];
    return differ;
}

Wait waiting = Wait::FirstGame;
int waitPasses = 0, stepPass = 0, menuPass = 0;
// The run-time objects started since the last look, as "id<-previous" pairs.
std::string started;

void traceStart(int id, int previous) { started += " " + std::to_string(id) + "<-" + std::to_string(previous); }

void next(Wait w) {
    std::printf("SCRIPT reached %s\n", waitName(waiting));
    waiting = w;
    waitPasses = 0;
    stepPass = 0;
}

void scriptPass() {
    if (waiting == Wait::Done) return;
    if (++waitPasses > Deadline) {
        std::printf("SCRIPT waited %d passes for %s; started:%s\n", Deadline, waitName(waiting), started.c_str());
        waiting = Wait::Done;
        fixtures::pushQuit();
        return;
    }
    const TovrelUnit* u = actionDispatcher.playerUnit;
    switch (waiting) {
        case Wait::FirstGame:
            // NEW GAME on the main menu; then, on the road out of Podish, the worlds box and its Glorx entry.
            if (iscreen_running && !world_is_open) {
                if (++menuPass == 40) fixtures::pushKeyPress(SDL_SCANCODE_RETURN);
                return;
            }
            if (!world_is_open || !u || u->doorState != 1) return;
            if (++stepPass == 10) fixtures::clickWorldsBox();
            if (stepPass == 14) {
                std::printf("SCRIPT clicked Glorx %d\n", fixtures::clickWorldsEntry("Glorx") ? 1 : 0);
                next(Wait::Glorx);
            }
            return;
        case Wait::Glorx:
            if (world_is_open && CurrentWorld == 1 && u) next(Wait::Wreck);
            return;
        case Wait::Wreck:
            if (u && u->armor <= 0) {
                std::printf("SCRIPT wrecked in world %d\n", CurrentWorld);
                std::printf("SCRIPT wreck hordes %d\n", hordeList.count);
                started.clear();
                next(Wait::Picture);
            }
            return;
        case Wait::Picture:
            // The leaving object hands over to the picture object (11).
            if (started.find(" 11<-4") != std::string::npos) {
                std::printf("SCRIPT started%s\n", started.c_str());
                std::printf("SCRIPT picture img0 differs in %d pixels\n", differsFromPicture(0));
                next(Wait::MainMenu);
            }
            return;
        case Wait::MainMenu:
            // A key every 40 passes goes on from the picture; the main menu shows.
            if (iscreen_running && !world_is_open && !iscreen_in_town) {
                std::printf("SCRIPT main menu after%s\n", started.c_str());
                menuPass = 0;
                next(Wait::SecondGame);
                return;
            }
            // The picture waits for the player: 200 passes without a key, then a key every 40 passes.
            if (++stepPass == PictureWait) std::printf("SCRIPT still the picture %d\n", started.find(" 5<-") == std::string::npos ? 1 : 0);
            if (stepPass > PictureWait && stepPass % 40 == 0) fixtures::pushKeyPress(SDL_SCANCODE_SPACE);
            return;
        case Wait::SecondGame:
            if (!world_is_open) {
                if (iscreen_running && ++menuPass == 40) fixtures::pushKeyPress(SDL_SCANCODE_RETURN);
                return;
            }
            if (u && u->doorState == 1) {
                std::printf("SCRIPT second game world %d\n", CurrentWorld);
                next(Wait::Done);
                fixtures::pushQuit();
            }
            return;
        case Wait::Done:
            return;
    }
}

void startRun() {
    rtoInitTrace = traceStart;
    scriptPass();
}

bool has(const std::string& out, const std::string& line) { return out.find("SCRIPT " + line + "\n") != std::string::npos; }

TEST(SampleGlorxDeath, TheCarWreckedInGlorxEndsTheGameWithThePictureAKeyGoesOnToTheMainMenuAndANewGame) {
    fixtures::TempDir dir;
    fixtures::writeSampleTree(dir.path());
    const fixtures::ChildResult r = fixtures::runSampleGame(dir.path(), startRun);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.out.find("SCRIPT waited"), std::string::npos) << r.out;
    EXPECT_TRUE(has(r.out, "clicked Glorx 1")) << r.out;
    EXPECT_TRUE(has(r.out, "wrecked in world 1")) << r.out;
    EXPECT_TRUE(has(r.out, "wreck hordes 1")) << r.out;  // the one horde the touched nest let out
    EXPECT_TRUE(has(r.out, "reached the game-over picture")) << r.out;
    // The picture of the vehicle destroyed, whole, in the frame; it stands until a key.
    EXPECT_TRUE(has(r.out, "picture img0 differs in 0 pixels")) << r.out;
    EXPECT_TRUE(has(r.out, "still the picture 1")) << r.out;
    // The game frame (1) left by the leaving object (4) to the picture (11), and from it to the main menu (5).
    EXPECT_TRUE(has(r.out, "started 4<-1 11<-4")) << r.out;
    EXPECT_TRUE(has(r.out, "main menu after 4<-1 11<-4 5<-11")) << r.out;
    EXPECT_TRUE(has(r.out, "second game world 0")) << r.out;
}

}  // namespace
