// The story devices in the sample tree: from NEW GAME the player's vehicle leaves the first town, the Protractor
// is put into its cargo and the interface's device event asks for the size command; after the start phase the
// vehicle drives at half its size (a screenshot), the same command again brings it back to its own size (a second
// screenshot). Headless, on a clock of the test's own; both frames are kept as goldens.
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
#include "core/controls.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_events.h"
#include "lib/zurur/xevent.h"
#include "lib/zurur/xgame.h"
#include "lib/zurur/xrto.h"
#include "menus/iscreen_game.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit.h"
#include "universe/ekt_items.h"
#include "world/items_dispatcher.h"

namespace fs = std::filesystem;

namespace {

using fixtures::heldKeys;

int effectCount() {
    int n = 0;
    for (const DeviceEffect* e = actionDispatcher.effectZones; e; e = e->next) ++n;
    return n;
}

double sizeRatio(const TovrelUnit* u) { return u && u->scale_size_copy != 0 ? u->scale_size / u->scale_size_copy : -1; }

// The script in passes of the loop: the main menu's Return on NEW GAME, then steps counted from the first pass in
// which the player's vehicle drives.
int menuPass = 0, gamePass = 0, commandPass = 0, scaledPass = 0, backPass = 0;
void scriptPass() {
    if (iscreen_running && gamePass == 0) {
        if (++menuPass == 40) fixtures::pushKeyPress(SDL_SCANCODE_RETURN);
        return;
    }
    TovrelUnit* u = actionDispatcher.playerUnit;
    if (!world_is_open || !aciCurrentDispatcher || (gamePass == 0 && (!u || u->doorState != 1))) return;
    ++gamePass;
    if (commandPass && !scaledPass && sizeRatio(u) == 0.5) scaledPass = gamePass;
    if (backPass && sizeRatio(u) == 1.0 && backPass < 0) backPass = gamePass;
    switch (gamePass) {
    case 10: {
        // A vehicle low on energy sheds its newest item: the car leaves the town with its energy full.
        std::printf("SCRIPT energy %d\n", u && u->energy == u->maxEnergy ? 1 : 0);
        const int type = ektItemTypeByName("Protractor");
        const StuffObject* item = u ? itemsDispatcher.place_item(u->x, u->y, u->z, type, 0, 0, u, 0) : nullptr;
        std::printf("SCRIPT carried %d %d\n", item ? 1 : 0, item ? item->itemCode : -1);
        break;
    }
    case 12:
        std::printf("SCRIPT before %.2f %d\n", sizeRatio(u), effectCount());
        aciSendEventValue(ACI_EVENT_DEVICE_REQUEST_A, 2);
        commandPass = gamePass;
        break;
    case 100:
        std::printf("SCRIPT scaled %.2f %d %d\n", sizeRatio(u), effectCount(), scaledPass - commandPass);
        fixtures::pushKeyPress(SDL_SCANCODE_F11);
        break;
    case 106:
        aciSendEventValue(ACI_EVENT_DEVICE_REQUEST_A, 2);
        backPass = -1;
        break;
    case 112:
        std::printf("SCRIPT back %.2f %d\n", sizeRatio(u), effectCount());
        fixtures::pushKeyPress(SDL_SCANCODE_F11);
        break;
    case 118: {
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
        break;
    }
    default: break;
    }
}

bool has(const std::string& out, const std::string& line) {
    return out.find("SCRIPT " + line + "\n") != std::string::npos;
}

TEST(SampleDevices, TheProtractorsSizeCommandHalvesTheVehicleAndTheSameCommandRestoresIt) {
    fixtures::TempDir dir;
    fixtures::writeSampleTree(dir.path());
    const fixtures::ChildResult r = fixtures::runSampleGame(dir.path(), scriptPass);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.signal, 0);
    // The Protractor has the item code 37 in the sample's item list.
    EXPECT_TRUE(has(r.out, "energy 1")) << r.out;
    EXPECT_TRUE(has(r.out, "carried 1 37")) << r.out;
    EXPECT_TRUE(has(r.out, "before 1.00 0")) << r.out;
    // Half the size in the 70th frame of the effect, once the start phase is over (the interface's event, sent
    // from this pass, reaches the vehicles in the next frame), the effect still running.
    EXPECT_TRUE(has(r.out, "scaled 0.50 1 70")) << r.out;
    EXPECT_TRUE(has(r.out, "back 1.00 0")) << r.out;
    fixtures::expectGoldenShot(dir.file("Tovrels0000.bmp"), "sample_devices_small_en.bmp", r.out);
    fixtures::expectGoldenShot(dir.file("Tovrels0001.bmp"), "sample_devices_back_en.bmp", r.out);
}

}  // namespace
