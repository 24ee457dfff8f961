// The story devices in the sample tree: from NEW GAME the player buys the Protractor in Podish's shop by the mouse
// and puts it into the hold; out of the town the MENU box offers the device, and its "Size" command, chosen there
// by the mouse, halves the vehicle after the effect's start phase (a screenshot); the same command again brings it
// back to its own size (a second screenshot). Nothing is put into the car by script. Headless, on a clock of the
// test's own; both frames are kept as goldens.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/world_open.h"
#include "fixtures/child.h"
#include "fixtures/golden_frame.h"
#include "fixtures/key_press.h"
#include "fixtures/sample_actint.h"
#include "fixtures/sample_game_run.h"
#include "fixtures/sample_game_steps.h"
#include "fixtures/sample_items.h"
#include "fixtures/sample_shop_steps.h"
#include "fixtures/sample_shops.h"
#include "fixtures/sample_talk_steps.h"
#include "fixtures/sample_tree.h"
#include "fixtures/tempdir.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_ml.h"
#include "interface/aci_trade.h"
#include "interface/fnc_menu.h"
#include "menus/iml_object.h"
#include "lib/zurur/xevent.h"
#include "lib/zurur/xgame.h"
#include "lib/zurur/xrto.h"
#include "menus/iscreen_game.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit.h"

namespace {

int effectCount() {
    int n = 0;
    for (const DeviceEffect* e = actionDispatcher.effectZones; e; e = e->next) ++n;
    return n;
}

// The Protractor's item code, and its command that halves the vehicle (the same command again ends it).
constexpr int ProtractorCode = 37, SizeCommand = 2;

double sizeRatio(const TovrelUnit* u) { return u && u->scale_size_copy != 0 ? u->scale_size / u->scale_size_copy : -1; }

void quit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

// Podish's shop, one step every `Wait` passes once no event of the screen runs: Tab pages the keeper's talk to his
// gift, "Trade", "Goods" and "List" show the shop's goods, a click chooses the Protractor, "Buy" and a click on a
// free cell of the hold pay for it and put it there, "Back", and out by the town's exit.
const std::string Town = "Podish";
constexpr int Wait = 20;
int townStep = 0, townWait = 0, tabs = 0, scrolls = 0, cashBefore = 0;
void clickShop(const char* what) { fixtures::clickScreenObject(fixtures::sampleShopName(Town, what)); }
void townScript() {
    actIntDispatcher* d = aciCurrentDispatcher;
    if (!d || ++townWait < Wait || fixtures::buttonEventRunning() || fixtures::keepersHeadSpeaks()) return;
    townWait = 0;
    switch (townStep) {
    case 0:
        if (fixtures::tabUntilKeepersGift(tabs, 8)) {
            std::printf("SCRIPT gift %d\n", aciCash);
            ++townStep;
        }
        break;
    case 1: clickShop("trade"); ++townStep; break;
    case 2: clickShop("goods"); ++townStep; break;
    case 3: clickShop("list"); ++townStep; break;
    case 4:
        if (const int r = fixtures::clickShopMenuEntry("Protractor", scrolls); r != 0) {
            if (r < 0) std::printf("SCRIPT no-entry\n");
            townStep = r > 0 ? 5 : 8;
        }
        break;
    case 5:
        cashBefore = aciCash;
        clickShop("buy");
        ++townStep;
        break;
    case 6: fixtures::clickFreeHoldCell(); ++townStep; break;
    case 7:
        std::printf("SCRIPT bought %d %d %d\n", d->itemInHand ? 1 : 0, cashBefore - aciCash, fixtures::holdCount(ProtractorCode));
        clickShop("back");
        ++townStep;
        break;
    case 8: fixtures::stayInTowns = false; ++townStep; break;
    default: break;
    }
}

// A click on the MENU box (the panel's menu 0), on an entry of an open function menu of the driving panel by its
// function code, as a player chooses in the panel.
void clickMenuBox() {
    const fncMenu* m = aciCurrentDispatcher ? aciCurrentDispatcher->get_menu(0) : nullptr;
    if (m) fixtures::pushClick(m->x + m->sizeX / 2, m->y + m->sizeY / 2);
}
bool clickEntry(int menuType, int code) {
    fncMenu* m = aciCurrentDispatcher ? aciCurrentDispatcher->get_menu(menuType) : nullptr;
    const fncMenuItem* e = m && (m->flags & FM_OPEN) ? m->find_code(code) : nullptr;
    if (!e || !(e->flags & FM_ITEM_VISIBLE)) return false;
    fixtures::pushClick(m->x + e->x + e->width / 2, m->y + e->y + e->height / 2);
    return true;
}
bool commandsOpen() {
    const fncMenu* m = aciCurrentDispatcher ? aciCurrentDispatcher->get_menu(fixtures::sampleProtractorMenuType) : nullptr;
    return m && (m->flags & FM_OPEN);
}

// The size command as a player gives it: the MENU box opened, the Protractor's entry there, then "Size" among the
// device's commands; the pass in which the commands close again is the pass of the command (the interface sends
// it to the vehicles, which take it in the next frame). One click every few passes; 0 while it goes on, the pass
// of the command once given.
int commandStep = 0, commandWait = 0;
int giveSizeCommand(int pass) {
    if (commandStep == 3) {
        if (commandsOpen()) return 0;
        commandStep = 0;
        return pass;
    }
    if (++commandWait < 4) return 0;
    commandWait = 0;
    switch (commandStep) {
    case 0: clickMenuBox(); ++commandStep; break;
    case 1: commandStep += clickEntry(0, fixtures::sampleProtractorFunction); break;
    case 2: commandStep += commandsOpen() && clickEntry(fixtures::sampleProtractorMenuType, SizeCommand); break;
    default: break;
    }
    return 0;
}

// The car's cargo holds an item of the code.
bool carries(const TovrelUnit* u, int code) {
    for (const StuffObject* i = u ? u->cargo : nullptr; i; i = i->cargoNext)
        if (i->itemCode == code) return true;
    return false;
}

// The script in passes of the loop: the main menu's Return on NEW GAME, the town's shop, then steps counted from
// the first pass in which the player's vehicle drives.
int menuPass = 0, gamePass = 0, commandPass = 0, scaledPass = 0, backCommandPass = 0, backPass = 0;
void scriptPass() {
    if (iscreen_running && !iscreen_in_town && gamePass == 0) {
        fixtures::stayInTowns = true;
        if (++menuPass == 40) fixtures::pushKeyPress(SDL_SCANCODE_RETURN);
        return;
    }
    if (iscreen_in_town && iscreen_running) {
        if (gamePass == 0) townScript();
        return;
    }
    TovrelUnit* u = actionDispatcher.playerUnit;
    if (!world_is_open || !aciCurrentDispatcher || (gamePass == 0 && (!u || u->doorState != 1))) return;
    ++gamePass;
    if (gamePass == 1500) {
        std::printf("SCRIPT stuck %d %d %d %d\n", commandPass, scaledPass, backCommandPass, backPass);
        quit();
        return;
    }
    if (commandPass && !scaledPass && sizeRatio(u) == 0.5) scaledPass = gamePass;
    if (backCommandPass && !backPass && sizeRatio(u) == 1.0) backPass = gamePass;
    if (gamePass == 10) {
        // The car leaves the town with its energy full (a vehicle low on energy sheds its newest item) and the
        // Protractor in its cargo.
        std::printf("SCRIPT energy %d\n", u && u->energy == u->maxEnergy ? 1 : 0);
        std::printf("SCRIPT carried %d\n", carries(u, ProtractorCode) ? 1 : 0);
        std::printf("SCRIPT before %.2f %d\n", sizeRatio(u), effectCount());
    } else if (gamePass > 10 && !commandPass) {
        commandPass = giveSizeCommand(gamePass);
    } else if (scaledPass && gamePass == scaledPass + 18) {
        std::printf("SCRIPT scaled %.2f %d %d\n", sizeRatio(u), effectCount(), scaledPass - commandPass);
        fixtures::pushKeyPress(SDL_SCANCODE_F11);
    } else if (scaledPass && gamePass > scaledPass + 24 && !backCommandPass) {
        backCommandPass = giveSizeCommand(gamePass);
    } else if (backPass && gamePass == backPass + 6) {
        std::printf("SCRIPT back %.2f %d\n", sizeRatio(u), effectCount());
        fixtures::pushKeyPress(SDL_SCANCODE_F11);
    } else if (backPass && gamePass == backPass + 12) {
        quit();
    }
}

bool has(const std::string& out, const std::string& line) {
    return out.find("SCRIPT " + line + "\n") != std::string::npos;
}

TEST(SampleDevices, TheProtractorsSizeCommandHalvesTheVehicleAndTheSameCommandRestoresIt) {
    fixtures::TempDir dir;
    fixtures::writeSampleTree(dir.path());
    fixtures::stayInTowns = true;
    const fixtures::ChildResult r = fixtures::runSampleGame(dir.path(), scriptPass);
    fixtures::stayInTowns = false;
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.signal, 0);
    EXPECT_FALSE(has(r.out, "stuck")) << r.out;
    // The keeper's gift, then the Protractor (the item code 37 in the sample's item list, 600 in Podish's prices,
    // by the town's spread of 95 to 105 in a hundred) bought by the mouse and put into the hold.
    EXPECT_TRUE(has(r.out, "gift 3500")) << r.out;
    const size_t bought = r.out.find("SCRIPT bought 0 ");
    ASSERT_NE(bought, std::string::npos) << r.out;
    int paid = 0, inHold = 0;
    ASSERT_EQ(std::sscanf(r.out.c_str() + bought, "SCRIPT bought 0 %d %d", &paid, &inHold), 2) << r.out;
    EXPECT_GE(paid, 570) << r.out;
    EXPECT_LE(paid, 630) << r.out;
    EXPECT_EQ(inHold, 1) << r.out;
    EXPECT_TRUE(has(r.out, "energy 1")) << r.out;
    EXPECT_TRUE(has(r.out, "carried 1")) << r.out;
    EXPECT_TRUE(has(r.out, "before 1.00 0")) << r.out;
    // Half the size in the 70th frame of the effect, once the start phase is over: the interface runs the chosen
    // entry and the vehicles take its event in the same frame, the effect's first, so 69 passes later; the effect
    // still running.
    EXPECT_TRUE(has(r.out, "scaled 0.50 1 69")) << r.out;
    EXPECT_TRUE(has(r.out, "back 1.00 0")) << r.out;
    fixtures::expectGoldenShot(dir.file("Tovrels0000.bmp"), "sample_devices_small_en.bmp", r.out);
    fixtures::expectGoldenShot(dir.file("Tovrels0001.bmp"), "sample_devices_back_en.bmp", r.out);
}

}  // namespace
