// Podish's scene on the sample tree: from NEW GAME the program enters the first town; the interface enters the
// location (the town's palette, the scene selected, loaded and started, the town screen on the town's map) and, in
// place of the town screens' entry with its gates, the test plays the animation layer: the gate's
// wings open in the start-up phase, the flag waves and the crates before the second shop stand on the square (a
// screenshot), then the shut-down phase closes the gate and ends the layer (a second screenshot). Headless, on a
// clock of the test's own; both frames are goldens.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/current_world.h"
#include "core/world_open.h"
#include "fixtures/golden_frame.h"
#include "fixtures/key_press.h"
#include "fixtures/sample_actint.h"
#include "fixtures/sample_game_run.h"
#include "fixtures/sample_tree.h"
#include "fixtures/tempdir.h"
#include "game/flow/rto_steps.h"
#include "media/screenshot.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_location.h"
#include "interface/aci_ml.h"
#include "lib/dozuve/xgraph.h"
#include "menus/imap.h"
#include "menus/iscreen_game.h"

namespace {

// Quants of the scene before its screenshot: the start-up phase and a while after it.
constexpr int SceneQuants = fixtures::sampleSceneStartupTime + 20;
// The shut-down phase ends within this many quants.
constexpr int MaxShutdownQuants = 100;

bool sceneDone = false;

int layerQuant() {
    iMLDispatcher->quant();
    iMLDispatcher->flush();
    return iMLDispatcher->flags;
}

// What the town screens' entry will do once they are built, then the scene played and watched.
void playScene() {
    const actIntDispatcher* d = aciCurrentDispatcher;
    std::printf("SCRIPT entered %d %d %d %s\n", aciCurLocationID, CurrentWorld, d && (d->flags & ACI_TOWN) ? 1 : 0,
                iscreen_town_map_path.c_str());
    if (!iMLDispatcher || !iMLDispatcher->curSet) {
        std::printf("SCRIPT no-scene\n");
        sceneDone = true;
        return;
    }
    std::printf("SCRIPT scene %d %zu %zu %d\n", iMLDispatcher->curSet->id, iMLDispatcher->curSet->data.size(),
                iMLDispatcher->curSet->items.size(), iMLDispatcher->flags);
    // The town screen has opened the town's map; the scene plays on it in place of the gates' opening.
    xgrScreen.setpal(iscreen_menu_palette, 0, 256);
    iMLDispatcher->redraw();
    imap_show_window(0, 0, 800, 600);
    int flags = 0;
    for (int q = 0; q < SceneQuants; ++q)
        flags = layerQuant();
    std::printf("SCRIPT played %d\n", flags);
    makeScreenShot();
    aciML_SendEvent(16, 0, 0);
    int quants = 0;
    while (!(iMLDispatcher->flags & ML_SHUT_DOWN) && quants < MaxShutdownQuants) {
        layerQuant();
        ++quants;
    }
    std::printf("SCRIPT shut-down %d %d\n", quants, iMLDispatcher->flags);
    makeScreenShot();
    iMLDispatcher->flags &= ~ML_SHUT_DOWN;
    sceneDone = true;
}

int menuPass = 0;
void scriptPass() {
    if (iscreen_running && !sceneDone) {
        if (++menuPass == 40) fixtures::pushKeyPress(SDL_SCANCODE_RETURN);
        return;
    }
    if (sceneDone && world_is_open) {
        std::printf("SCRIPT world %d\n", CurrentWorld);
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
    }
}

bool has(const std::string& out, const std::string& line) { return out.find("SCRIPT " + line + "\n") != std::string::npos; }

TEST(SampleTownScene, PodishsSceneOpensItsGateWavesItsFlagAndShutsDown) {
    fixtures::TempDir dir;
    fixtures::writeSampleTree(dir.path());
    gameFlowSteps.iscreenEscaveOpen = playScene;
    // The scene's random events draw from the C library's generator: the same draws whatever ran before.
    std::srand(1);
    const fixtures::ChildResult r = fixtures::runSampleGame(dir.path(), scriptPass);
    gameFlowSteps = gameFlowDefaultSteps();
    EXPECT_EQ(r.exitCode, 0) << r.out;
    // Podish is location 0 of the first world; the game's world is none while the player is in the town.
    EXPECT_TRUE(has(r.out, "entered 0 -1 1 resource/iscreen/ldata/l0/escave.ini")) << r.out;
    // Its scene: four animated objects (the keeper's head among them) and one map piece, started (the start-up
    // flag, the layer on).
    EXPECT_TRUE(has(r.out, "scene 0 4 1 1")) << r.out;
    // After the start-up phase the layer runs on (no phase flag). The shut-down stops the flag and closes the
    // gate in three frames; the phase's counter is k after its k-th quant, and the objects at rest count idle
    // quants from a counter above 9: the third, at the twelfth quant, ends it with the layer shut down and off.
    EXPECT_TRUE(has(r.out, "played 0")) << r.out;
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
