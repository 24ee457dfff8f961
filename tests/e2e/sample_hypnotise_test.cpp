// The sample tree's Hypnotise device ("Hypnotiser"): the shops that stock it from NEW GAME, and the device mounted in
// the player's first active position and fired with the special devices' key (4): it is thrown ahead onto the road, turns to its
// active form at once and back to its idle form when its shot's life (60 frames) runs out. Headless, on a clock of
// the test's own.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <string>

#include "core/world_open.h"
#include "fixtures/child.h"
#include "fixtures/key_press.h"
#include "fixtures/sample_game_run.h"
#include "fixtures/sample_tree.h"
#include "fixtures/tempdir.h"
#include "interface/aci_dispatcher.h"
#include "lib/zurur/xgame.h"
#include "menus/iscreen_game.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit.h"
#include "units/unit_items.h"
#include "universe/ekt_items.h"
#include "universe/world_table.h"
#include "world/items_dispatcher.h"

namespace {

using fixtures::heldKeys;

// The towns of the first four worlds whose shops hold the type, as "name name ...".
std::string shopsWith(int type) {
    std::string out;
    for (int w = 0; w < 4; ++w) {
        const ektWorld* world = WorldTable[w];
        if (!world) continue;
        for (int i = 0; i < world->escaveCount; ++i)
            if (world->escaves[i]->shop && world->escaves[i]->shop->hasItem(type)) out += " " + world->escaves[i]->name;
        for (int i = 0; i < world->spotCount; ++i)
            if (world->spots[i]->shop && world->spots[i]->shop->hasItem(type)) out += " " + world->spots[i]->name;
    }
    return out;
}

int menuPass = 0, gamePass = 0, firedPass = 0, activePass = 0, idlePass = 0;
StuffObject* device = nullptr;

bool onTheMap(const StuffObject* item) {
    for (const BaseObject* p = itemsDispatcher.tail; p; p = p->older)
        if (p == item) return true;
    return false;
}

void scriptPass() {
    if (iscreen_running && gamePass == 0) {
        if (++menuPass == 40) fixtures::pushKeyPress(SDL_SCANCODE_RETURN);
        return;
    }
    TovrelUnit* u = actionDispatcher.playerUnit;
    if (!world_is_open || !aciCurrentDispatcher || (gamePass == 0 && (!u || u->doorState != 1))) return;
    ++gamePass;
    if (gamePass == 10) {
        const int type = ektItemTypeByName("Hypnotiser");
        std::printf("SCRIPT shops%s\n", shopsWith(type).c_str());
        // Bought: the device joins the cargo and goes into the first active position.
        if (u) u->energy = u->maxEnergy;
        device = u ? itemsDispatcher.place_item(u->x, u->y, u->z, type, 0, 0, u, 0) : nullptr;
        if (device) player_item_event(4, device, 0);
        std::printf("SCRIPT carried %d %d %d\n", device ? 1 : 0, device ? device->itemCode : -1,
                    u && device && u->slots[0].item == device ? 1 : 0);
    }
    // Key 4 fires every special device in an active position.
    if (gamePass >= 12 && !firedPass) heldKeys[SDL_SCANCODE_4] = 1;
    if (device && !firedPass && onTheMap(device) && device->carrier == nullptr) {
        heldKeys[SDL_SCANCODE_4] = 0;
        firedPass = gamePass;
        std::printf("SCRIPT thrown %d %d %d\n", device->itemCode, device->timer, u && u->slots[0].item ? 1 : 0);
    }
    if (firedPass && !activePass && device->itemCode == 59) {
        activePass = gamePass;
        std::printf("SCRIPT active %d %d\n", activePass - firedPass, device->timer);
    }
    if (activePass && !idlePass && device->itemCode == 75) {
        idlePass = gamePass;
        std::printf("SCRIPT idle %d %d\n", idlePass - activePass, device->timer);
    }
    if (idlePass || gamePass == 400) {
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
    }
}

bool has(const std::string& out, const std::string& line) {
    return out.find("SCRIPT " + line + "\n") != std::string::npos;
}

TEST(SampleHypnotise, TheDeviceIsStockedFiredOntoTheRoadActiveAtOnceAndIdleWhenItsShotsLifeRunsOut) {
    fixtures::TempDir dir;
    fixtures::writeSampleTree(dir.path());
    const fixtures::ChildResult r = fixtures::runSampleGame(dir.path(), scriptPass);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.signal, 0);
    // Stock 3 in the sample's item list: at least one shop of the first worlds sells it.
    EXPECT_EQ(r.out.find("SCRIPT shops\n"), std::string::npos) << r.out;
    // Carried in its idle form 'K' (75), mounted in position 0.
    EXPECT_TRUE(has(r.out, "carried 1 75 1")) << r.out;
    // Fired: no bullet, the device itself leaves the slot onto the road with the shot's life 60 as its timer; the
    // map step that first finds the timer running lowers it to 59 and turns the device active ';' (59) at once
    // (that step may already have run in the frame of the throw).
    EXPECT_TRUE(has(r.out, "thrown 75 60 0") || has(r.out, "thrown 59 59 0")) << r.out;
    EXPECT_TRUE(has(r.out, "active 0 59") || has(r.out, "active 1 59")) << r.out;
    // 59 more steps take the timer to 0: the device is idle 'K' again.
    EXPECT_TRUE(has(r.out, "idle 59 0")) << r.out;
}

}  // namespace
