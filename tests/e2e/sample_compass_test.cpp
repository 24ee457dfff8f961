// The compass on the sample tree: from NEW GAME the player's vehicle leaves Podish and drives away from it; then
// Podish is chosen as the compass target through the compass's own calls (the world has already registered it,
// so adding it again adds nothing), the arrow flies toward the town inside the view's margins and a screenshot
// (F11) shows it with the distance. Headless, on a clock of the test's own; the screenshot is kept as a golden.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/view_state.h"
#include "core/world_open.h"
#include "fixtures/child.h"
#include "fixtures/golden_frame.h"
#include "fixtures/key_press.h"
#include "fixtures/sample_game_run.h"
#include "fixtures/sample_tree.h"
#include "fixtures/tempdir.h"
#include "terrain/map_geometry.h"
#include "core/controls.h"
#include "lib/zurur/xevent.h"
#include "lib/zurur/xgame.h"
#include "lib/zurur/xrto.h"
#include "menus/iscreen_game.h"
#include "units/action_dispatcher.h"
#include "units/compas.h"
#include "units/tovrel_unit.h"

namespace fs = std::filesystem;

namespace {

using fixtures::heldKeys;

// The script in passes of the loop: the main menu's Return on NEW GAME, then steps counted from the first pass
// in which the player's vehicle drives: forward for a while, Podish chosen, the screenshot, the end.
constexpr int SelectPass = 70, ShotPass = 100;
int menuPass = 0, gamePass = 0;

void report(const char* what) {
    const TovrelUnit* u = actionDispatcher.playerUnit;
    int32_t tx = 0, ty = 0;
    char prefix[64];
    const bool placed = u && compas.current && compas_target_point(*compas.current, *u, tx, ty, prefix, sizeof prefix);
    int ax = 0, ay = 0, px = 0, py = 0, gx = 0, gy = 0;
    map_to_screen_flat(compas.x, compas.y, 0, ax, ay);
    if (u) map_to_screen_flat(u->x, u->y, 0, px, py);
    if (placed) map_to_screen_flat(tx, ty, 0, gx, gy);
    std::printf("SCRIPT %s arrow %d %d player %d %d target %d %d placed %d\n", what, ax, ay, px, py, gx, gy,
                placed ? 1 : 0);
}

void scriptPass() {
    if (iscreen_running && gamePass == 0) {
        if (++menuPass == 40) fixtures::pushKeyPress(SDL_SCANCODE_RETURN);
        return;
    }
    const TovrelUnit* u = actionDispatcher.playerUnit;
    if (!world_is_open || (gamePass == 0 && (!u || u->doorState != 1))) return;
    ++gamePass;
    if (gamePass == 1) {
        heldKeys[SDL_SCANCODE_UP] = 1;
    } else if (gamePass == SelectPass - 5) {
        heldKeys[SDL_SCANCODE_UP] = 0;
    } else if (gamePass == SelectPass) {
        std::printf("SCRIPT add %d\n", compas_add_named(COMPAS_ESCAVE, "Podish", "Podish"));
        compas_select("Podish");
        const char* name = compas_target_name();
        std::printf("SCRIPT target %s %d\n", name ? name : "none", compas.current ? compas.current->type : -1);
        std::printf("SCRIPT view %d %d %d %d\n", ViewState::clipLeft, ViewState::clipTop, ViewState::clipRight,
                    ViewState::clipBottom);
        report("chosen");
    } else if (gamePass == ShotPass) {
        report("shot");
        fixtures::pushKeyPress(SDL_SCANCODE_F11);
    } else if (gamePass == ShotPass + 4) {
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
    }
}

bool has(const std::string& out, const std::string& line) { return out.find("SCRIPT " + line + "\n") != std::string::npos; }

// The numbers after "SCRIPT <what> arrow": arrow, player and target screen points and the placed flag.
struct Points {
    int ax = 0, ay = 0, px = 0, py = 0, tx = 0, ty = 0, placed = 0;
};
Points points(const std::string& out, const std::string& what) {
    Points p;
    const size_t at = out.find("SCRIPT " + what + " arrow ");
    if (at != std::string::npos)
        std::sscanf(out.c_str() + at, "SCRIPT %*s arrow %d %d player %d %d target %d %d placed %d", &p.ax, &p.ay, &p.px,
                    &p.py, &p.tx, &p.ty, &p.placed);
    return p;
}

TEST(SampleCompass, PodishChosenAfterLeavingItTheArrowPointsBack) {
    fixtures::TempDir dir;
    fixtures::writeSampleTree(dir.path());
    const fixtures::ChildResult r = fixtures::runSampleGame(dir.path(), scriptPass);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.signal, 0);
    // The world registered Podish when it opened: adding it again adds nothing, and it is chosen.
    EXPECT_TRUE(has(r.out, "add 0")) << r.out;
    EXPECT_TRUE(has(r.out, "target Podish 0")) << r.out;
    int left = 0, top = 0, right = 0, bottom = 0;
    const size_t v = r.out.find("SCRIPT view ");
    ASSERT_NE(v, std::string::npos) << r.out;
    std::sscanf(r.out.c_str() + v, "SCRIPT view %d %d %d %d", &left, &top, &right, &bottom);
    const Points shot = points(r.out, "shot");
    ASSERT_EQ(shot.placed, 1) << r.out;
    // The arrow stays within the margins of the view and lies on Podish's side of the player.
    EXPECT_GE(shot.ax, left + COMPAS_MARGIN_LEFT_TOP) << r.out;
    EXPECT_LE(shot.ax, right - COMPAS_MARGIN_RIGHT_BOTTOM) << r.out;
    EXPECT_GE(shot.ay, top + COMPAS_MARGIN_LEFT_TOP) << r.out;
    EXPECT_LE(shot.ay, bottom - COMPAS_MARGIN_RIGHT_BOTTOM) << r.out;
    const long toTarget = long(shot.tx - shot.px) * (shot.ax - shot.px) + long(shot.ty - shot.py) * (shot.ay - shot.py);
    EXPECT_GT(toTarget, 0) << r.out;
    fixtures::expectGoldenShot(dir.file("Tovrels0000.bmp"), "sample_compass_podish_en.bmp", r.out);
}

}  // namespace
