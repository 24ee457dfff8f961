// What a new player meets in the sample game, played by keys and clicks from the main menu: the car's own gun shown
// in Podish's hold from the start, a gun bought beside it kept on the road with both guns firing; a game saved
// after a vehicle's "Swap" and "Cancel" that loads as cleanly as one saved without; and a gun in the hand aimed with
// its picture, which lands on the cells marked under it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <string>

#include "core/world_open.h"
#include "fixtures/key_press.h"
#include "fixtures/sample_actint.h"
#include "fixtures/sample_ingame_menu.h"
#include "fixtures/sample_menu_script.h"
#include "fixtures/sample_talk_steps.h"
#include "fixtures/sample_game_run.h"
#include "fixtures/sample_game_steps.h"
#include "fixtures/sample_shops.h"
#include "fixtures/sample_tree.h"
#include "fixtures/tempdir.h"
#include "game/view/game_view.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_ml.h"
#include "interface/aci_scheme.h"
#include "interface/aci_trade.h"
#include "interface/aci_trade_shared.h"
#include "interface/acs_menu.h"
#include "interface/fnc_menu.h"
#include "interface/info_panel.h"
#include "lib/dozuve/xmouse.h"
#include "menus/iml_object.h"
#include "interface/inv_matrix.h"
#include "menus/iscreen_game.h"
#include "menus/iscreen_options.h"
#include "menus/iscreen_records.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit.h"
#include "universe/interface_lists.h"
#include "world/bullet_object.h"

namespace {

using fixtures::heldKeys;
using fixtures::pushClick;

constexpr int kSpitter = 2;  // the interface code of the sample's first gun, the car's own

void quit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

bool has(const std::string& out, const std::string& line) { return out.find("SCRIPT " + line + "\n") != std::string::npos; }

int holdScreenX(const invMatrix* m) { return m->x - (iscreen_window_x - 800); }

// A click that puts the item in hand with its anchor on the hold's cell (column, row): the picture's middle over
// the cell (the item lands where its picture is drawn).
void clickCell(int column, int row) {
    const actIntDispatcher* d = aciCurrentDispatcher;
    const invMatrix* m = d->curMatrix;
    const invItem* h = d->itemInHand;
    const int dx = h ? h->anchorX - h->picWidth / 2 : 0, dy = h ? h->anchorY - h->picHeight / 2 : 0;
    for (int y = 0; y < m->sizeY; ++y)
        for (int x = 0; x < m->sizeX; ++x) {
            int c = -1, r = -1;
            if (aciCellUnder(aciCellSize, x + dx, y + dy, m->msizeX, m->msizeY, c, r) && c == column && r == row) {
                pushClick(holdScreenX(m) + x, m->y + y);
                return;
            }
        }
    std::printf("SCRIPT no-point %d %d\n", column, row);
}

// The first cell of a weapon slot where the item in hand fits, as a player sees the free sand cells; prints it.
void clickFreeWeaponSlot() {
    const actIntDispatcher* d = aciCurrentDispatcher;
    const invItem* h = d->itemInHand;
    const invMatrix* m = d->curMatrix;
    for (int r = 0; h && m && r < m->msizeY; ++r)
        for (int c = 0; c < m->msizeX; ++c)
            if (m->cell(c, r)->slotType != -1 && m->fits(c, r, *h)) {
                std::printf("SCRIPT weapon-slot %d %d %d\n", c, r, m->cell(c, r)->slotNumber);
                clickCell(c, r);
                return;
            }
    std::printf("SCRIPT weapon-slot none\n");
}

// The guns of the player's car: in its cargo, mounted in slots 0-2 (a bit each), and shown in the hold.
std::string gunsText() {
    const TovrelUnit* u = actionDispatcher.playerUnit;
    int cargoGuns = 0, mounted = 0;
    for (const StuffObject* p = u ? u->cargo : nullptr; p; p = p->cargoNext) cargoGuns += p->itemCode == kSpitter;
    for (int i = 0; u && i < 3; ++i) mounted |= (u->slots[i].item != nullptr) << i;
    return std::to_string(cargoGuns) + " " + std::to_string(mounted) + " " + std::to_string(fixtures::holdCount(kSpitter));
}

// ---- A gun bought in Podish on a new game, beside the car's own.

int pass = 0, stage = 0, waitUntil = 0, roadFrame = 0, lastFrame = 0, bulletsBefore = 0, fired = 0;

void next(int after) {
    ++stage;
    waitUntil = pass + after;
}

void buyScript() {
    ++pass;
    if (pass == 30000) {
        std::printf("SCRIPT stuck %d\n", stage);
        quit();
    }
    actIntDispatcher* d = aciCurrentDispatcher;
    if (!iscreen_in_town && iscreen_running && stage == 0) {
        if (pass == 40) fixtures::pushKeyPress(SDL_SCANCODE_RETURN);  // "New game"
        return;
    }
    if (iscreen_in_town && iscreen_running && stage < 6) {
        if (pass < waitUntil || !d) return;
        auto click = [](const char* what, int after) {
            fixtures::clickScreenObject(fixtures::sampleShopName("Podish", what));
            next(after);
        };
        switch (stage) {
        case 0:
            std::printf("SCRIPT town-hold %d\n", fixtures::holdCount(kSpitter));
            click("trade", 30);
            break;
        case 1: click("weapons", 15); break;
        case 2: click("buy", 15); break;
        case 3:
            clickFreeWeaponSlot();
            next(15);
            break;
        case 4:
            std::printf("SCRIPT bought %d %d\n", d->itemInHand ? 1 : 0, fixtures::holdCount(kSpitter));
            click("back", 30);
            break;
        case 5:
            fixtures::stayInTowns = false;  // out by the exit's key
            next(0);
            break;
        default: break;
        }
        return;
    }
    if (!world_is_open || frameCount == lastFrame) return;
    lastFrame = frameCount;
    const TovrelUnit* u = actionDispatcher.playerUnit;
    if (!u || u->doorState != 1) return;
    // On the road: 30 s of the game (the rivals come out of the gates meanwhile), then key 1 held 0.3 s, key 2
    // held 0.3 s.
    ++roadFrame;
    if (roadFrame == 20) std::printf("SCRIPT road-start %s\n", gunsText().c_str());
    if (roadFrame == 600) {
        std::printf("SCRIPT road-later %s\n", gunsText().c_str());
        bulletsBefore = bulletList.count;
        heldKeys[SDL_SCANCODE_1] = 1;
    }
    if (roadFrame == 606) {
        heldKeys[SDL_SCANCODE_1] = 0;
        fired |= bulletList.count > bulletsBefore;
    }
    if (roadFrame == 640) {
        bulletsBefore = bulletList.count;
        heldKeys[SDL_SCANCODE_2] = 1;
    }
    if (roadFrame == 646) {
        heldKeys[SDL_SCANCODE_2] = 0;
        fired |= (bulletList.count > bulletsBefore) << 1;
        std::printf("SCRIPT fired %d\n", fired);
        quit();
    }
}

TEST(SampleNewPlayer, AGunBoughtOnANewGameStaysBesideTheCarsOwnGunAndBothFire) {
    fixtures::TempDir dir;
    fixtures::writeSampleTree(dir.path());
    fixtures::stayInTowns = true;
    const fixtures::ChildResult r = fixtures::runSampleGame(dir.path(), buyScript);
    fixtures::stayInTowns = false;
    ASSERT_EQ(r.exitCode, 0) << r.out;
    // Podish's hold shows the car's own gun from the start, in the first weapon slot.
    EXPECT_TRUE(has(r.out, "town-hold 1")) << r.out;
    // The first free weapon slot a player sees is the second (slot number 1), and the bought gun goes there.
    EXPECT_TRUE(has(r.out, "weapon-slot 0 4 1")) << r.out;
    EXPECT_TRUE(has(r.out, "bought 0 2")) << r.out;
    // On the road and 30 s later: two guns in the cargo, mounted in slots 0 and 1, both in the hold; keys 1 and 2
    // both fire.
    EXPECT_TRUE(has(r.out, "road-start 2 3 2")) << r.out;
    EXPECT_TRUE(has(r.out, "road-later 2 3 2")) << r.out;
    EXPECT_TRUE(has(r.out, "fired 3")) << r.out;
}

// ---- A game saved in Podish after a vehicle's "Swap" and "Cancel", loaded again.

bool swapFirst = true;  // false: the same run without the exchange
int stage2 = 0, pass2 = 0, wait2 = 0, stageStart2 = 0;
void next2(int after) {
    ++stage2;
    wait2 = pass2 + after;
    stageStart2 = pass2;
}
bool inMainMenu() { return iscreen_running && !iscreen_in_town; }
bool inTown() { return iscreen_running && iscreen_in_town && !iscreen_ingame_menu && !acsMenuActive; }
void clickMenuObject(int id) {
    const fixtures::SampleIngameBox b = fixtures::sampleIngameMenuBox(id);
    pushClick(80 + b.x + b.w / 2 - xgrMouse.hotX, 60 + b.y + b.h / 2 - xgrMouse.hotY);
}
int offerLevel() {
    const iScrScreen* s = iscreen_dispatcher ? iscreen_dispatcher->curScreen : nullptr;
    const auto* o = s ? static_cast<const iScrObject*>(s->find(fixtures::sampleShopName("Podish", "offer").c_str())) : nullptr;
    return o ? o->level : -1;
}
// The words the offered vehicle's name object shows ("-" without it).
std::string offerText() {
    const auto* e = static_cast<const iScrStringElement*>(
        iscreen_find_object(iscreen_dispatcher && iscreen_dispatcher->curScreen ? iscreen_dispatcher->curScreen->name.c_str() : "",
                            fixtures::sampleShopName("Podish", "offer name").c_str()));
    return e ? e->text : "-";
}
// The square as the player sees it: the offered vehicle's name (its level), the keeper's head (its animation
// object runs or stands), the phrase panel's words.
std::string squareText() {
    const actIntDispatcher* d = aciCurrentDispatcher;
    const InfoPanel* p = d ? d->get_info_panel(2, 1) : nullptr;
    return "offer " + std::to_string(offerLevel()) + " [" + offerText() + "] head " +
           std::to_string(iMLDispatcher && !(iMLDispatcher->flags & ML_OFF) ? 1 : 0) + " trade " +
           std::to_string(d && (d->flags & ACI_TRADE) ? 1 : 0) + " phrase [" + (p ? fixtures::panelText(p) : "-") + "]";
}

void swapSaveLoadScript() {
    ++pass2;
    if (pass2 == 12000) {
        std::printf("SCRIPT stuck %d\n", stage2);
        quit();
    }
    if (pass2 < wait2) return;
    const std::string town = "Podish";
    auto click = [&](const char* what, int after) {
        fixtures::clickScreenObject(fixtures::sampleShopName(town, what));
        next2(after);
    };
    actIntDispatcher* d = aciCurrentDispatcher;
    switch (stage2) {
    case 0:
        if (inMainMenu()) next2(40);
        break;
    case 1: fixtures::pushKeyPress(SDL_SCANCODE_RETURN); next2(10); break;  // "New game"
    case 2:
        if (inTown() && d) {
            if (!swapFirst) {
                stage2 = 8;
                next2(30);
                break;
            }
            click("trade", 30);
        }
        break;
    case 3: click("vehicles", 15); break;
    case 4: click("list", 15); break;
    case 5: {
        // The cheapest vehicle of the list's shown entries.
        const fncMenu* m = d->get_town_menu(1);
        const fncMenuItem* cheapest = nullptr;
        int least = 0;
        for (const aciElement* e = m ? m->items.head : nullptr; e; e = e->next) {
            const auto* item = static_cast<const fncMenuItem*>(e);
            const invMatrix* t = aciVehicleTemplate(item->function);
            const auto* r = t ? static_cast<const ektActInt*>(t->vehicle) : nullptr;
            if ((item->flags & FM_ITEM_VISIBLE) && r && (!cheapest || r->price < least)) {
                cheapest = item;
                least = r->price;
            }
        }
        if (cheapest) pushClick(m->x + cheapest->x + cheapest->width / 2, m->y + cheapest->y + cheapest->height / 2);
        next2(15);
        break;
    }
    case 6: click("swap", 40); break;
    case 7: click("cancel", 40); break;
    case 8: click("back", 30); break;
    case 9:
        std::printf("SCRIPT before-save %s\n", squareText().c_str());
        fixtures::pushKeyPress(SDL_SCANCODE_ESCAPE);
        next2(20);
        break;
    case 10: clickMenuObject(17); next2(10); break;  // the second slot's name field
    case 11:
        for (SDL_Scancode k : {SDL_SCANCODE_S, SDL_SCANCODE_W, SDL_SCANCODE_RETURN}) fixtures::pushKeyPress(k);
        next2(10);
        break;
    case 12: clickMenuObject(30); next2(15); break;  // SAVE
    case 13: clickMenuObject(32); next2(20); break;  // QUIT
    case 14:
        if (inMainMenu()) next2(20);
        break;
    case 15: fixtures::pushKeyPress(SDL_SCANCODE_DOWN); next2(10); break;   // "Load game"
    case 16: fixtures::pushKeyPress(SDL_SCANCODE_RETURN); next2(30); break;
    case 17: fixtures::clickScreenObject("SlotStr1 row"); next2(10); break;
    case 18:
        if (inTown()) next2(0);
        break;
    case 19: {
        // The keeper's greeting comes once the gates have opened.
        const InfoPanel* p = d ? d->get_info_panel(2, 1) : nullptr;
        if ((p && p->lines.count) || pass2 - stageStart2 > 600) {
            std::printf("SCRIPT loaded %s\n", squareText().c_str());
            next2(200);
        }
        break;
    }
    case 20:
        // Ten seconds on: the keeper's head stands on the square (a screenshot).
        std::printf("SCRIPT later %s head-slot %d\n", squareText().c_str(), iml_object_running(fixtures::sampleHeadSlot));
        fixtures::pushKeyPress(SDL_SCANCODE_F11);
        next2(10);
        break;
    case 21: quit(); next2(100000); break;
    default: break;
    }
}

std::string lineOf(const std::string& out, const std::string& key) {
    const size_t at = out.find("SCRIPT " + key + " ");
    if (at == std::string::npos) return "-";
    const size_t from = at + 8 + key.size();
    return out.substr(from, out.find('\n', from) - from);
}

TEST(SampleNewPlayer, AGameSavedAfterSwapAndCancelLoadsAsCleanlyAsOneWithout) {
    fixtures::TempDir plain, swapped;
    fixtures::writeSampleTree(plain.path());
    fixtures::writeSampleTree(swapped.path());
    fixtures::stayInTowns = true;
    swapFirst = false;
    stage2 = pass2 = wait2 = 0;
    const fixtures::ChildResult a = fixtures::runSampleGame(plain.path(), swapSaveLoadScript);
    swapFirst = true;
    stage2 = pass2 = wait2 = 0;
    fixtures::stayInTowns = true;  // a run's setting ends with it
    const fixtures::ChildResult b = fixtures::runSampleGame(swapped.path(), swapSaveLoadScript);
    fixtures::stayInTowns = false;
    ASSERT_EQ(a.exitCode, 0) << a.out;
    ASSERT_EQ(b.exitCode, 0) << b.out;
    // Without the exchange: the square with the offered vehicle's name object blank (raised, as every object of
    // the screen is when it is entered), the keeper's head and his words to a poor driver.
    const std::string clean = lineOf(a.out, "loaded");
    EXPECT_EQ(clean, "offer 256 [ ] head 1 trade 0 phrase [Empty pockets again? Take three thousand beebs and do not "
                     "waste them.]") << a.out;
    // After "Swap" and "Cancel" the same: no vehicle's name under the fountain.
    EXPECT_EQ(lineOf(b.out, "loaded"), clean) << b.out;
    EXPECT_EQ(lineOf(b.out, "later").substr(0, 16), "offer 256 [ ] he") << b.out;
}

// ---- A gun in the hand aimed at the hold: the cells it will take are marked, and it lands on them.

void pushMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
}
// The cells of the hold with the flag (marked cells), or holding the item, as "column,row" in cell order.
std::string cellsText(int flag, const invItem* item) {
    const invMatrix* m = aciCurrentDispatcher ? aciCurrentDispatcher->curMatrix : nullptr;
    std::string t;
    for (int r = 0; m && r < m->msizeY; ++r)
        for (int c = 0; c < m->msizeX; ++c) {
            const invCell* k = m->cell(c, r);
            if ((flag && (k->flags & flag)) || (item && k->item == item))
                t += " " + std::to_string(c) + "," + std::to_string(r);
        }
    return t;
}

int stage4 = 0, pass4 = 0, wait4 = 0, aimX = 0, aimY = 0;
const invItem* held4 = nullptr;
void next4(int after) {
    ++stage4;
    wait4 = pass4 + after;
}
void aimScript() {
    ++pass4;
    if (pass4 == 6000) {
        std::printf("SCRIPT stuck %d\n", stage4);
        quit();
    }
    if (pass4 < wait4) return;
    actIntDispatcher* d = aciCurrentDispatcher;
    auto click = [](const char* what, int after) {
        fixtures::clickScreenObject(fixtures::sampleShopName("Podish", what));
        next4(after);
    };
    switch (stage4) {
    case 0:
        if (inMainMenu()) next4(40);
        break;
    case 1: fixtures::pushKeyPress(SDL_SCANCODE_RETURN); next4(10); break;  // "New game"
    case 2:
        if (inTown() && d) click("trade", 30);
        break;
    case 3: click("weapons", 15); break;
    case 4: click("buy", 15); break;
    case 5: {
        // The gun's picture laid over the second weapon slot's first cell (0,4), as README tells a player to aim:
        // the picture hangs from the pointer to its right and below it, and the item's cells lie under it (its
        // anchor cell where the anchor offset falls in the picture).
        held4 = d->itemInHand;
        const invMatrix* m = d->curMatrix;
        const int c = aciCellSize, column = 0, row = 4;
        const int cx = column * c + (row % 2 ? c / 2 : 0) + c / 2, cy = row * (c - c / 4) + c / 2;
        aimX = holdScreenX(m) + cx - held4->anchorX;
        aimY = m->y + cy - held4->anchorY;
        pushMotion(aimX, aimY);
        next4(10);
        break;
    }
    case 6:
        std::printf("SCRIPT marked%s\n", cellsText(AS_MARKED, nullptr).c_str());
        fixtures::pushKeyPress(SDL_SCANCODE_F11);
        next4(10);
        break;
    case 7: pushClick(aimX, aimY); next4(15); break;
    case 8:
        std::printf("SCRIPT landed%s\n", cellsText(0, held4).c_str());
        quit();
        next4(100000);
        break;
    default: break;
    }
}

TEST(SampleNewPlayer, AGunInTheHandLandsOnTheCellsMarkedUnderItsPicture) {
    fixtures::TempDir dir;
    fixtures::writeSampleTree(dir.path());
    fixtures::stayInTowns = true;
    const fixtures::ChildResult r = fixtures::runSampleGame(dir.path(), aimScript);
    fixtures::stayInTowns = false;
    ASSERT_EQ(r.exitCode, 0) << r.out;
    // The second weapon slot's three cells are marked while the picture stands over them, and the gun takes them.
    EXPECT_EQ(lineOf(r.out, "marked"), "0,4 1,4 2,4") << r.out;
    EXPECT_EQ(lineOf(r.out, "landed"), "0,4 1,4 2,4") << r.out;
}

}  // namespace
