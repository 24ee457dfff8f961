// The sample tree's Hypnotise device ("Hypnotiser"), reached by play from NEW GAME: the shops of the first worlds
// that stock it; in Podish Tab pages the keeper's talk to his gift, "Trade", "Weapons" and "List" show the shop's
// guns and devices, a click chooses the Hypnotiser, "Buy" and a click on a free weapon slot of the hold pay for it
// and put it there; out by the town's exit it is mounted in an active position, and the special devices' key (4)
// fires it: it is thrown ahead onto the road, turns to its active form at once and back to its idle form when its
// shot's life (60 frames) runs out. Nothing is put into the car or charged by script. Headless, on a clock of the
// test's own.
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
#include "fixtures/sample_game_steps.h"
#include "fixtures/sample_shops.h"
#include "fixtures/sample_talk_steps.h"
#include "fixtures/sample_actint.h"
#include "interface/aci_ml.h"
#include "interface/aci_scheme.h"
#include "lib/dozuve/xmouse.h"
#include "interface/aci_trade.h"
#include "interface/fnc_menu.h"
#include "interface/inv_matrix.h"
#include "menus/iml_object.h"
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

void quit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

const std::string Town = "Podish";
void clickShop(const char* what) { fixtures::clickScreenObject(fixtures::sampleShopName(Town, what)); }

using fixtures::clickHoldCell;

// The town: the gift, then the shop's steps, one every `Wait` passes once no event of the screen runs.
constexpr int Wait = 20;
int townStep = 0, townWait = 0, tabs = 0, scrolls = 0, deviceCode = -1, cashBefore = 0;
void townScript() {
    actIntDispatcher* d = aciCurrentDispatcher;
    if (!d || ++townWait < Wait || fixtures::buttonEventRunning() || fixtures::keepersHeadSpeaks()) return;
    townWait = 0;
    switch (townStep) {
    case 0:  // Tab pages the keeper's talk until his gift comes (a new game's 500 buy no Hypnotiser)
        if (fixtures::tabUntilKeepersGift(tabs, 8)) {
            std::printf("SCRIPT gift %d\n", aciCash);
            ++townStep;
        }
        break;
    case 1: clickShop("trade"); ++townStep; break;
    case 2: clickShop("weapons"); ++townStep; break;
    case 3: clickShop("list"); ++townStep; break;
    case 4: {  // the Hypnotiser's entry in the shop's menu (its down arrow scrolls to it)
        std::string names;
        const fixtures::TownMenuStep step = fixtures::clickTownMenuEntry("Hypnotiser", scrolls, &names);
        if (step == fixtures::TownMenuStep::Clicked) {
            ++townStep;
        } else if (step == fixtures::TownMenuStep::Missing) {
            std::printf("SCRIPT no-entry%s\n", names.c_str());
            quit();
            townStep = 99;
        }
        break;
    }
    case 5: {  // "Buy": the chosen device into the hand
        const auto* t = dynamic_cast<const invItem*>(aciShopEntry);
        deviceCode = t ? t->id : -1;
        cashBefore = aciCash;
        clickShop("buy");
        ++townStep;
        break;
    }
    case 6: {  // a free weapon slot of the hold (the cells of the item's own kind)
        const invItem* h = d->itemInHand;
        for (int r = 0; h && d->curMatrix && r < d->curMatrix->msizeY; ++r)
            for (int c = 0; c < d->curMatrix->msizeX; ++c)
                if (d->curMatrix->cell(c, r)->slotType == h->slotType && d->curMatrix->fits(c, r, *h)) {
                    clickHoldCell(c, r);
                    r = d->curMatrix->msizeY;
                    break;
                }
        ++townStep;
        break;
    }
    case 7:
        std::printf("SCRIPT bought %d %d %d\n", d->itemInHand ? 1 : 0, cashBefore - aciCash, fixtures::holdCount(deviceCode));
        clickShop("back");
        ++townStep;
        break;
    case 8:  // the town's exit (again now and then: a press taken while an event ran is lost)
        fixtures::stayInTowns = false;
        ++townStep;
        break;
    default: break;
    }
}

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
    if (gamePass == 2000) {
        std::printf("SCRIPT stuck %d %d %d\n", firedPass, activePass, idlePass);
        quit();
        return;
    }
    if (!device) {
        // Mounted once the car drives: the device in an active position (its idle form, 'K').
        for (int i = 0; i < ACTIVE_ITEMS && !device; ++i)
            if (StuffObject* item = actionDispatcher.activeItems[i]; item && item->itemCode == 75) {
                device = item;
                std::printf("SCRIPT shops%s\n", shopsWith(ektItemTypeByName("Hypnotiser")).c_str());
                std::printf("SCRIPT carried 1 %d %d\n", device->itemCode, i);
            }
        return;
    }
    // Key 4 fires every special device in an active position (once the car's energy has come back).
    if (!firedPass) heldKeys[SDL_SCANCODE_4] = u && u->energy >= u->maxEnergy;
    if (!firedPass && onTheMap(device) && device->carrier == nullptr) {
        heldKeys[SDL_SCANCODE_4] = 0;
        firedPass = gamePass;
        std::printf("SCRIPT thrown %d %d %d\n", device->itemCode, device->timer, u && u->slots[0].item == device ? 1 : 0);
    }
    if (firedPass && !activePass && device->itemCode == 59) {
        activePass = gamePass;
        std::printf("SCRIPT active %d %d\n", activePass - firedPass, device->timer);
    }
    if (activePass && !idlePass && device->itemCode == 75) {
        idlePass = gamePass;
        std::printf("SCRIPT idle %d %d\n", idlePass - activePass, device->timer);
    }
    if (idlePass) quit();
}

bool has(const std::string& out, const std::string& line) {
    return out.find("SCRIPT " + line + "\n") != std::string::npos;
}

TEST(SampleHypnotise, TheDeviceIsStockedFiredOntoTheRoadActiveAtOnceAndIdleWhenItsShotsLifeRunsOut) {
    fixtures::TempDir dir;
    fixtures::writeSampleTree(dir.path());
    fixtures::stayInTowns = true;
    const fixtures::ChildResult r = fixtures::runSampleGame(dir.path(), scriptPass);
    fixtures::stayInTowns = false;
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_FALSE(has(r.out, "stuck")) << r.out;
    // The keeper's gift, then the device bought in Podish's shop by the mouse (900) and put into the hold.
    EXPECT_TRUE(has(r.out, "gift 3500")) << r.out;
    EXPECT_TRUE(has(r.out, "bought 0 900 1")) << r.out;
    EXPECT_EQ(r.signal, 0);
    // Stock 3 in the sample's item list: at least one shop of the first worlds sells it.
    EXPECT_EQ(r.out.find("SCRIPT shops\n"), std::string::npos) << r.out;
    // Carried in its idle form 'K' (75), mounted in the second active position: the slot it was put into, the first
    // free one (the car's own gun holds the first).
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
