// The player's death in the sample tree's second world and what follows it: from NEW GAME the player clicks the
// driving panel's worlds box and Glorx; the car comes out in Glorx and, with no key held, is wrecked there (the
// horde of the nest near the landing point chases it). Without the continuation item the game is over: the game is
// left, the game-over picture shows and a key goes on from it to the main menu, which a second key then leaves by
// NEW GAME into a new game. Headless, on a clock of the test's own; every wait has a deadline that ends the run
// naming what it waited for.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/current_world.h"
#include "core/world_open.h"
#include "fixtures/child.h"
#include "fixtures/key_press.h"
#include "fixtures/sample_game_run.h"
#include "fixtures/sample_game_steps.h"
#include "fixtures/sample_tree.h"
#include "fixtures/tempdir.h"
#include "game/flow/game_rto.h"
#include "menus/iscreen_game.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit.h"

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
                started.clear();
                next(Wait::Picture);
            }
            return;
        case Wait::Picture:
            // The leaving object hands over to the picture object (11).
            if (started.find(" 11<-4") != std::string::npos) {
                std::printf("SCRIPT started%s\n", started.c_str());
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
            if (std::getenv("X1_NOKEY")) { if (stepPass++ == 200) fixtures::pushQuit(); return; }
            if (++stepPass % 40 == 0) fixtures::pushKeyPress(SDL_SCANCODE_SPACE);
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

TEST(SampleGlorxDeath, TheCarWreckedInGlorxEndsTheGameWithThePictureAndTheMainMenuStartsANewOne) {
    fixtures::TempDir dir;
    fixtures::writeSampleTree(dir.path());
    const fixtures::ChildResult r = fixtures::runSampleGame(dir.path(), startRun);
    if (std::getenv("X1_DUMP")) std::fputs(r.out.c_str(), stderr);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.out.find("SCRIPT waited"), std::string::npos) << r.out;
    EXPECT_TRUE(has(r.out, "clicked Glorx 1")) << r.out;
    EXPECT_TRUE(has(r.out, "wrecked in world 1")) << r.out;
    EXPECT_TRUE(has(r.out, "reached the game-over picture")) << r.out;
    EXPECT_TRUE(has(r.out, "reached the main menu")) << r.out;
    EXPECT_TRUE(has(r.out, "second game world 0")) << r.out;
}

}  // namespace
