// Podish's scene on the sample tree, played: from NEW GAME the program enters the first town (the town's palette,
// the scene selected, loaded and started, the town screen on the town's map), its gates open and the town screens
// step the animation layer as the player stands on the square: the gate's wings open in the start-up phase, the
// flag waves and the crates before the second shop stand on the square (F11). Then the player leaves by the town's
// exit key: the town's exit starts the layer's shut-down phase, which stops the flag and closes the gate and ends
// the layer. No screen reads a key while the town's exit runs, so the run's watch of the frame takes the second
// screenshot when the layer has shut down. Headless, on a clock of the test's own; both frames are goldens.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/current_world.h"
#include "core/world_open.h"
#include "fixtures/golden_frame.h"
#include "fixtures/key_press.h"
#include "fixtures/sample_game_run.h"
#include "fixtures/sample_game_steps.h"
#include "fixtures/sample_tree.h"
#include "fixtures/tempdir.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_location.h"
#include "interface/aci_ml.h"
#include "media/screenshot.h"
#include "menus/iscreen_game.h"

namespace {

// Passes on the square before its screenshot: the start-up phase and a while after it.
constexpr int SquarePasses = 30;
// A run that has not ended by this pass is stuck.
constexpr int StuckPass = 6000;

enum class Stage { Menu, Entered, Played, Leaving, ShutDown, World, Quit };
Stage stage = Stage::Menu;
int pass = 0, menuPass = 0, squarePasses = 0, shutdownPasses = 0;

void scriptPass() {
    if (++pass == StuckPass) {
        std::printf("SCRIPT stuck %d %d\n", static_cast<int>(stage), iMLDispatcher ? iMLDispatcher->flags : -1);
        fixtures::pushQuit();
    }
    const iML_Dispatcher* ml = iMLDispatcher;
    switch (stage) {
    case Stage::Menu:
        if (iscreen_in_town && iscreen_running) {
            // The first pass on the square: the town's screens have been built on its map and the gates have
            // opened; the layer has had the quant of the gates' opening and the town screens' first.
            const actIntDispatcher* d = aciCurrentDispatcher;
            std::printf("SCRIPT entered %d %d %d %s\n", aciCurLocationID, CurrentWorld,
                        d && (d->flags & ACI_TOWN) ? 1 : 0, iscreen_town_map_path.c_str());
            if (!ml || !ml->curSet) {
                std::printf("SCRIPT no-scene\n");
                fixtures::pushQuit();
                stage = Stage::Quit;
                break;
            }
            std::printf("SCRIPT scene %d %zu %zu %d %d\n", ml->curSet->id, ml->curSet->data.size(),
                        ml->curSet->items.size(), ml->flags, ml->phaseCounter);
            stage = Stage::Entered;
        } else if (iscreen_running && ++menuPass == 40) {
            fixtures::pushKeyPress(SDL_SCANCODE_RETURN);
        }
        break;
    case Stage::Entered:
        // The player stands on the square a while; then F11 takes it.
        if (++squarePasses == SquarePasses) {
            std::printf("SCRIPT played %d %d\n", ml ? ml->flags : -1, ml ? ml->phaseCounter : -1);
            fixtures::pushKeyPress(SDL_SCANCODE_F11);
            stage = Stage::Played;
        }
        break;
    case Stage::Played:
        // Once the screenshot is taken the player leaves by the town's exit key (the runs' own leaving).
        if (screenshotCount == 1) {
            fixtures::stayInTowns = false;
            stage = Stage::Leaving;
        }
        break;
    case Stage::Leaving:
    case Stage::ShutDown:
        // The town's exit steps the layer once a pass: the passes of the shut-down phase up to the one that ended
        // it are its quants.
        if (ml && (ml->flags & ML_SHUTDOWN)) {
            ++shutdownPasses;
            stage = Stage::ShutDown;
        } else if (stage == Stage::ShutDown && ml && (ml->flags & ML_SHUT_DOWN)) {
            std::printf("SCRIPT shut-down %d %d\n", shutdownPasses + 1, ml->flags);
            makeScreenShot();
            stage = Stage::World;
        }
        break;
    case Stage::World:
        if (world_is_open) {
            std::printf("SCRIPT world %d\n", CurrentWorld);
            fixtures::pushQuit();
            stage = Stage::Quit;
        }
        break;
    case Stage::Quit:
        break;
    }
}

bool has(const std::string& out, const std::string& line) { return out.find("SCRIPT " + line + "\n") != std::string::npos; }

TEST(SampleTownScene, PodishsSceneOpensItsGateWavesItsFlagAndShutsDown) {
    fixtures::TempDir dir;
    fixtures::writeSampleTree(dir.path());
    // The town stays open until the run has its screenshot of the square.
    fixtures::stayInTowns = true;
    // The scene's random events draw from the C library's generator: the same draws whatever ran before.
    std::srand(1);
    const fixtures::ChildResult r = fixtures::runSampleGame(dir.path(), scriptPass);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out.find("SCRIPT stuck"), std::string::npos) << r.out;
    // Podish is location 0 of the first world; the game's world is none while the player is in the town.
    EXPECT_TRUE(has(r.out, "entered 0 -1 1 resource/iscreen/ldata/l0/escave.ini")) << r.out;
    // Its scene: four animated objects (the keeper's head among them) and one map piece, in its start-up phase
    // (the flag 1, the layer on) after two quants: the one of the gates' opening before the wings are drawn, and the
    // town screens' first step.
    EXPECT_TRUE(has(r.out, "scene 0 4 1 1 2")) << r.out;
    // The town screens step the layer once a pass: 30 passes later it has had 32 quants, the start-up phase's 12
    // (its counter then starts again at 0) and 20 of the running phase, with no phase flag.
    EXPECT_TRUE(has(r.out, "played 0 20")) << r.out;
    // The town's exit starts the shut-down (the exit key's event closes the town screens; the exit then sends the
    // layer its event 16 and steps it once a pass until it is shut down), which stops the flag and closes the gate
    // in three frames; the phase's counter is k after its k-th quant, and the objects at rest count idle quants from
    // a counter above 9: the third, at the twelfth quant, ends it with the layer shut down and off.
    const size_t at = r.out.find("SCRIPT shut-down ");
    ASSERT_NE(at, std::string::npos) << r.out;
    int quants = -1, flags = -1;
    ASSERT_EQ(std::sscanf(r.out.c_str() + at + 17, "%d %d", &quants, &flags), 2);
    EXPECT_EQ(flags, ML_SHUT_DOWN | ML_OFF);
    EXPECT_EQ(quants, 12);
    // The game goes on in the first world after the town.
    EXPECT_TRUE(has(r.out, "world 0")) << r.out;
    fixtures::expectGoldenShot(dir.file("Tovrels0000.bmp"), "sample_town_scene_en.bmp", r.out);
    fixtures::expectGoldenShot(dir.file("Tovrels0001.bmp"), "sample_town_scene_closed_en.bmp", r.out);
}

}  // namespace
