// The whole program on the sample resource tree: start-up, the main menu and the loading steps, 100 game
// frames of the first world, a screenshot (F11) and the window's close, headless and on a clock of the test's
// own; and the fatal records of a damaged tree.
//
// The menus, the towns and the unit creation are still stand-ins: the run reaches the game frame because the
// menus and the towns end at once and the player's vehicle is a bare unit at its start town, with the view over
// it. This test relies on that, and on nothing else they return.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fixtures/child.h"
#include "fixtures/golden_frame.h"
#include "fixtures/sample_tree.h"
#include "fixtures/tempdir.h"
#include "game/edition.h"
#include "game/game_view.h"
#include "game/world_open.h"
#include "lib/zurur/xevent.h"
#include "lib/zurur/xgame.h"
#include "lib/zurur/xrto.h"

namespace fs = std::filesystem;

namespace {

// The test's clock: time passes only when the program waits, so every frame lasts exactly its period and
// everything drawn from the clock (frame rate, palette cycles, the random seed) is the same on every run.
int fakeNow = 1000;
int fakeTicks() { return fakeNow; }
void fakeDelay(int ms) { fakeNow += ms > 0 ? ms : 1; }

constexpr int FramesBeforeShot = 100;
int passesAfterShot = -1;

void pushKey(SDL_Scancode code) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = SDL_GetKeyFromScancode(code);
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    SDL_PushEvent(&e);
}

// Runs after the event pump on every pass of the loop.
void scriptPass() {
    if (passesAfterShot < 0) {
        if (world_is_open && frameCount >= FramesBeforeShot) {
            pushKey(SDL_SCANCODE_F11);
            passesAfterShot = 0;
        }
        return;
    }
    if (++passesAfterShot == 2) {
        // The window's close button: the platform sends the quit event.
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
    }
}

std::string readAll(const std::string& path) { return fixtures::readFile(path); }

std::string goldenPath(const std::string& name) {
    return std::string(TOVRELS_E2E_SOURCE_DIR) + "/golden/" + name;
}

TEST(SampleRun, ReachesTheGameFrameAndSavesTheScreenshotOfTheFirstWorld) {
    fixtures::TempDir dir;
    fixtures::writeSampleTree(dir.path());
    const fixtures::ChildResult r = fixtures::runInChild([] {
        xtTicksFunction = fakeTicks;
        xtDelayFunction = fakeDelay;
        xt_add_quant_function(scriptPass, 29001);
        xtMessageBuffer = new XMessageBuffer;
        const int first = gameInit();
        xt_run_loop(first);
        gameDone();
        std::printf("loop ended without the quit event\n");
        std::fflush(stdout);
        std::_Exit(3);
    }, dir.path());
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.log, "");
    ASSERT_NE(r.out.find("ScreenShot name:"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Exit!"), std::string::npos) << r.out;

    const std::string shot = dir.file("Tovrels0000.bmp");
    ASSERT_TRUE(fs::exists(shot)) << r.out;
    const std::string actual = readAll(shot);
    const std::string name = gameEdition.russian ? "sample_world_ru.bmp" : "sample_world_en.bmp";
    if (fixtures::updatingGolden()) {
        fs::create_directories(fs::path(goldenPath(name)).parent_path());
        fs::copy_file(shot, goldenPath(name), fs::copy_options::overwrite_existing);
        GTEST_SKIP() << "rewrote " << goldenPath(name) << " (look at it before committing it)";
    }
    const std::string expected = readAll(goldenPath(name));
    if (actual != expected) {
        fs::create_directories("golden-actual/e2e");
        fs::copy_file(shot, "golden-actual/e2e/" + name, fs::copy_options::overwrite_existing);
        ADD_FAILURE() << "the screenshot differs from " << goldenPath(name) << "; the actual one is "
                      << fs::absolute("golden-actual/e2e/" + name)
                      << ". After a deliberate change, run with TOVRELS_UPDATE_GOLDEN=1 to rewrite it.";
    }
}

}  // namespace
