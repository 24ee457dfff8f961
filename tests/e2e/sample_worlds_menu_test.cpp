// The worlds box of the driving panel on the sample tree: from NEW GAME the player clicks the box, which opens the
// worlds menu over it ("Stay" and the worlds known by a passage, Oriel, where the game starts, left out); a click
// on Glorx jumps there (the view covers the screen meanwhile) and the game goes on in Glorx, whose own entry has
// left the menu. "Stay" closes the menu and the box shows its picture again as before the click, never a black
// box; a screenshot (F11) of the panel afterwards is kept as a golden. Headless, on a clock of the test's own.
// A jump sets the car down at the map point it left, dropped from height 255: in Glorx a horde nest hovers near
// that point, and the horde it lets out chases the falling car and wrecks it in about 20 frames, so the script
// closes the menu with "Stay" soon after landing and quits before the wreck.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/current_world.h"
#include "core/world_open.h"
#include "fixtures/child.h"
#include "fixtures/golden_frame.h"
#include "fixtures/key_press.h"
#include "fixtures/sample_game_run.h"
#include "fixtures/sample_game_steps.h"
#include "fixtures/sample_items.h"
#include "fixtures/sample_tree.h"
#include "fixtures/tempdir.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_operations.h"
#include "interface/fnc_menu.h"
#include "interface/interface_state.h"
#include "lib/dozuve/xgraph.h"
#include "menus/iscreen_game.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit.h"

namespace {

// The worlds box of the sample panel.
constexpr int BoxX = 612, BoxY = 222, BoxW = 176, BoxH = 110;

int menuPass = 0, gamePass = 0, landedPass = 0;
// Where the car stood in Oriel when Glorx was clicked, and where it first showed in Glorx (-1: not seen).
int leftX = -1, leftY = -1, arrivedX = -1, arrivedY = -1, arrivedZ = -1;
bool clickedWorld = false;

// The box's pixels: how many are 0 (black) and a hash of all of them, so that two looks of the box can be compared.
void reportBox(const char* what) {
    int black = 0;
    uint32_t hash = 2166136261u;
    for (int y = BoxY; y < BoxY + BoxH; ++y)
        for (int x = BoxX; x < BoxX + BoxW; ++x) {
            const int v = xgrScreen.getpixel(x, y);
            black += v == 0;
            hash = (hash ^ static_cast<uint32_t>(v)) * 16777619u;
        }
    std::printf("SCRIPT box %s black %d hash %08x\n", what, black, hash);
}

// The entries the worlds menu shows, in display order, with the current one marked.
void reportMenu(const char* what) {
    const actIntDispatcher* d = aciCurrentDispatcher;
    const fncMenu* m = d ? d->get_menu(ACI_WORLDS_MENU) : nullptr;
    const fncMenu* box = d ? d->get_menu(fixtures::sampleWorldsBoxMenuType) : nullptr;
    std::string list;
    if (m)
        for (const aciElement* e = m->items.tail; e; e = aciNextLinked(e)) {
            const auto* it = static_cast<const fncMenuItem*>(e);
            list += std::string(" ") + (it == m->curItem ? "*" : "") + it->str();
            if (e == m->items.head)
                break;
        }
    std::printf("SCRIPT menu %s open %d box-open %d box-function %d:%s\n", what,
                m && (m->flags & FM_OPEN) ? 1 : 0, box && (box->flags & FM_OPEN) ? 1 : 0,
                box ? box->curFunction : -1, list.c_str());
}

void clickEntry(const char* name) {
    if (fixtures::clickWorldsEntry(name)) clickedWorld = true;
}

void scriptPass() {
    if (iscreen_running && gamePass == 0) {
        if (++menuPass == 40)
            fixtures::pushKeyPress(SDL_SCANCODE_RETURN);
        return;
    }
    const TovrelUnit* u = actionDispatcher.playerUnit;
    if (!world_is_open || (gamePass == 0 && (!u || u->doorState != 1)))
        return;
    const actIntDispatcher* d = aciCurrentDispatcher;
    ++gamePass;
    if (gamePass % 25 == 0)
        std::printf("SCRIPT pass %d world %d door %d overlay %d\n", gamePass, CurrentWorld, u ? u->doorState : -1,
                    d && (d->flags & ACI_OVERLAY) ? 1 : 0);
    if (gamePass == 10) {
        reportBox("before");
        reportMenu("before");
        std::printf("SCRIPT world %d\n", CurrentWorld);
        fixtures::pushClick(BoxX + BoxW / 2, BoxY + BoxH / 2);
    } else if (gamePass == 14) {
        leftX = u->x;
        leftY = u->y;
        reportMenu("opened");
        clickEntry("Glorx");
    } else if (gamePass == 16) {
        std::printf("SCRIPT after-click overlay %d clicked %d\n", d && (d->flags & ACI_OVERLAY) ? 1 : 0,
                    clickedWorld ? 1 : 0);
    } else if (gamePass > 16 && arrivedZ == -1 && CurrentWorld == 1 && u && u->doorState == 4) {
        arrivedX = u->x;
        arrivedY = u->y;
        arrivedZ = u->z;
        std::printf("SCRIPT arrival left %d %d came %d %d %d\n", leftX, leftY, arrivedX, arrivedY, arrivedZ);
    } else if (gamePass > 16 && landedPass == 0 && CurrentWorld == 1 && u && u->doorState == 1 && d &&
               !(d->flags & ACI_OVERLAY)) {
        landedPass = gamePass;
        std::printf("SCRIPT landed world %d\n", CurrentWorld);
        reportMenu("landed");
    } else if (landedPass && gamePass == landedPass + 4) {
        // "Stay" closes the menu at once (its own time is 200 counts, 100 frames): the box shows its picture.
        clickEntry("Stay");
    } else if (landedPass && gamePass == landedPass + 10) {
        reportMenu("closed");
        reportBox("after");
        fixtures::pushKeyPress(SDL_SCANCODE_F11);
    } else if ((landedPass && gamePass == landedPass + 14) || gamePass == 600) {
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
    }
}

std::string line(const std::string& out, const std::string& start) {
    const size_t at = out.find("SCRIPT " + start);
    if (at == std::string::npos)
        return "";
    return out.substr(at + 7, out.find('\n', at) - at - 7);
}

TEST(SampleWorldsMenu, AClickOnTheBoxOpensTheWorldsAndGlorxIsReachedTheBoxShowingItsPictureAfter) {
    fixtures::TempDir dir;
    fixtures::writeSampleTree(dir.path());
    const fixtures::ChildResult r = fixtures::runSampleGame(dir.path(), scriptPass);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(line(r.out, "world "), "world 0") << r.out;
    // Closed, the box shows its picture; the click opens the worlds menu over it on "Stay", with Glorx, the one
    // world a passage from Oriel is known to.
    EXPECT_EQ(line(r.out, "menu before"), "menu before open 0 box-open 0 box-function 0: *Stay Glorx") << r.out;
    EXPECT_EQ(line(r.out, "menu opened"), "menu opened open 1 box-open 0 box-function 0: *Stay Glorx") << r.out;
    EXPECT_EQ(line(r.out, "after-click"), "after-click overlay 1 clicked 1") << r.out;
    // The car shows in Glorx at the map point it left in Oriel, at height 255, and falls from there.
    const std::string arrival = line(r.out, "arrival");
    int lx = -1, ly = -1, ax = -2, ay = -2, az = -2;
    ASSERT_EQ(std::sscanf(arrival.c_str(), "arrival left %d %d came %d %d %d", &lx, &ly, &ax, &ay, &az), 5) << r.out;
    EXPECT_EQ(ax, lx) << r.out;
    EXPECT_EQ(ay, ly) << r.out;
    EXPECT_EQ(az, 255) << r.out;
    // In Glorx the menu offers Oriel back and no longer Glorx.
    EXPECT_EQ(line(r.out, "landed"), "landed world 1") << r.out;
    const std::string landed = line(r.out, "menu landed");
    EXPECT_NE(landed.find("Oriel"), std::string::npos) << r.out;
    EXPECT_EQ(landed.find("Glorx"), std::string::npos) << r.out;
    EXPECT_EQ(line(r.out, "menu closed").substr(0, 44), "menu closed open 0 box-open 0 box-function 0") << r.out;
    // The box looks as it did before the click: its picture, not a black box.
    const std::string before = line(r.out, "box before"), after = line(r.out, "box after");
    ASSERT_FALSE(before.empty()) << r.out;
    ASSERT_FALSE(after.empty()) << r.out;
    EXPECT_EQ(after.substr(after.find(" black")), before.substr(before.find(" black"))) << r.out;
    int black = -1;
    std::sscanf(after.c_str(), "box after black %d", &black);
    EXPECT_GE(black, 0) << r.out;
    EXPECT_LT(black, BoxW * BoxH / 10) << r.out;
    fixtures::expectGoldenShot(dir.file("Tovrels0000.bmp"), "sample_worlds_menu_glorx_en.bmp", r.out);
}

}  // namespace
