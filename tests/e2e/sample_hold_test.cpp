// The player works the hold and the panel of the sample tree with the mouse and the keys: from NEW GAME the
// player's vehicle has its own gun in the hold's first weapon slot and key 1 fires it before the car has picked up
// anything (key 3, whose slot is empty, only says so in the main info panel); the vehicle leaves the first town and
// drives out over the gun and the goods that lie on the road before the gate; both come into the hold (the gun into
// the next free weapon slot, which mounts it). A click on the mode button shows the hold (a screenshot); the goods
// are taken, moved to a free cell, taken again and thrown out (the vehicle drops them onto the map); the car's own
// gun is taken (a screenshot with the gun in hand) and put back, which mounts it again; the mode button returns to
// the info panel and the fire key shoots the gun; a click opens the main menu (a screenshot), a click on "Map"
// chooses that function, and F1 opens and closes the full-screen view. Headless, on a clock of the test's own;
// each frame is kept as a golden.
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
#include "fixtures/pointer_steps.h"
#include "fixtures/sample_game_run.h"
#include "fixtures/sample_tree.h"
#include "fixtures/tempdir.h"
#include "core/controls.h"
#include "interface/aci_button.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_events.h"
#include "interface/aci_scheme.h"
#include "interface/fnc_menu.h"
#include "interface/info_panel.h"
#include "interface/inv_matrix.h"
#include "lib/dozuve/xmouse.h"
#include "lib/zurur/xevent.h"
#include "lib/zurur/xgame.h"
#include "lib/zurur/xrto.h"
#include "menus/iscreen_game.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit.h"
#include "world/bullet_object.h"
#include "world/items_dispatcher.h"

namespace fs = std::filesystem;

namespace {

using fixtures::heldKeys;


// The item commands the interface sends to the player's vehicle, passed on to the game's own.
void (*gameItemEvent)(int, StuffObject*, int) = nullptr;
void recordItemEvent(int code, StuffObject* item, int value) {
    std::printf("SCRIPT item-event %d %d %d\n", code, item ? item->itemType : -1, value);
    if (gameItemEvent) gameItemEvent(code, item, value);
}

actIntDispatcher& d() { return *aciCurrentDispatcher; }

// The screen point over the centre of cell (column, row) of the hold; with an item in hand, the point where
// the cursor puts the item's anchor cell there.
void cellPoint(int column, int row, int& x, int& y) {
    aciCellCentre(aciCellSize, column, row, x, y);
    x += d().curMatrix->x;
    y += d().curMatrix->y;
    if (const invItem* it = d().itemInHand) {
        x -= it->anchorX - it->picWidth / 2;
        y -= it->anchorY - it->picHeight / 2;
    }
}
void clickCell(int column, int row) {
    int x = 0, y = 0;
    cellPoint(column, row, x, y);
    fixtures::pushPointerClick(x, y);
}
void clickButton(int id) {
    const aciButton* b = d().get_button(id);
    if (b) fixtures::pushPointerClick(b->x + b->sizeX / 2, b->y + b->sizeY / 2);
}

// The hold's item that stands for a game item: the weapon (the gun) or another one (the goods).
invItem* heldGameItem(bool weapon, const StuffObject* except = nullptr) {
    if (!d().curMatrix) return nullptr;
    for (aciElement* e = d().curMatrix->items.head; e; e = e->next) {
        auto* it = static_cast<invItem*>(e);
        if (it->gameItem && it->gameItem != except && (it->classType == ACI_WEAPON) == weapon) return it;
    }
    return nullptr;
}

// The newest line of the main info panel, or "-".
std::string infoLine() {
    const InfoPanel* info = d().mainInfo;
    const auto* line = info && info->lines.head ? static_cast<const InfoPanelLine*>(info->lines.head) : nullptr;
    return line ? line->text : "-";
}

const char* held() {
    const invItem* it = d().itemInHand;
    return it ? it->name.c_str() : "none";
}

// Whether the player's vehicle has the game item mounted in one of its weapon slots.
int mounted(const StuffObject* item) {
    const TovrelUnit* u = actionDispatcher.playerUnit;
    if (!u || !item) return 0;
    for (const WeaponSlot& s : u->slots)
        if (s.item == item) return 1;
    return 0;
}

// The script in passes of the loop: the main menu's Return on NEW GAME, then the drive out of the gate until the
// hold has both items (at most 400 passes), then steps counted from the pass the drive ended.
int menuPass = 0, chargeWait = 0, drivePass = 0, gamePass = 0, unarmedPass = 0;
int moveColumn = -1, moveRow = -1;
StuffObject* goods = nullptr;
StuffObject* gun = nullptr;  // the car's own gun
int chargesBefore = 0;
void scriptPass() {
    if (iscreen_running && drivePass == 0) {
        if (++menuPass == 40) fixtures::pushKeyPress(SDL_SCANCODE_RETURN);
        return;
    }
    const TovrelUnit* u = actionDispatcher.playerUnit;
    if (!world_is_open || !aciCurrentDispatcher || (drivePass == 0 && (!u || u->doorState != 1))) return;
    // A vehicle whose energy is at its reserve takes nothing: when a rival's ram at the gate has drained it, the
    // drive waits (at most 300 passes) until it has charged past the reserve.
    if (drivePass == 0 && u->energy <= u->energyLow && ++chargeWait < 300) return;
    // Before the drive: the car's own gun sits in the first weapon slot and key 1 fires it; key 3, whose slot is
    // empty, shows its line in the main info panel once while it is held.
    if (drivePass == 0 && unarmedPass < 24) {
        ++unarmedPass;
        if (unarmedPass == 1) {
            const invItem* g = heldGameItem(true);
            gun = g ? static_cast<StuffObject*>(g->gameItem) : nullptr;
            chargesBefore = gun ? gun->charges : -1;
            std::printf("SCRIPT own-gun %d %d %d\n", g ? 1 : 0, g ? d().curMatrix->slot_of(*g) : -2, mounted(gun));
        }
        heldKeys[SDL_SCANCODE_1] = unarmedPass < 10;
        if (unarmedPass == 11)
            std::printf("SCRIPT armed %d [%s]\n", gun && gun->charges < chargesBefore ? 1 : 0, infoLine().c_str());
        heldKeys[SDL_SCANCODE_3] = unarmedPass > 12 && unarmedPass < 22;
        if (unarmedPass == 18) std::printf("SCRIPT unarmed %s\n", infoLine().c_str());
        if (unarmedPass == 19 && d().mainInfo) d().mainInfo->clear();  // held on: not shown again
        if (unarmedPass == 24) std::printf("SCRIPT unarmed-held [%s]\n", infoLine().c_str());
        return;
    }
    if (gamePass == 0) {
        if (++drivePass == 1) {
            gameItemEvent = aciGame.playerItemEvent;
            aciGame.playerItemEvent = recordItemEvent;
            heldKeys[SDL_SCANCODE_UP] = 1;
        }
        const invItem* g = heldGameItem(true, gun);
        const invItem* w = heldGameItem(false);
        if ((!g || !w) && drivePass < 400) return;
        heldKeys[SDL_SCANCODE_UP] = 0;
        const StuffObject* roadGun = g ? static_cast<StuffObject*>(g->gameItem) : nullptr;
        goods = w ? static_cast<StuffObject*>(w->gameItem) : nullptr;
        std::printf("SCRIPT picked-up %d %d %d %d %d %d\n", g ? 1 : 0, w ? 1 : 0, u ? u->cargoCount : -1,
                    g ? d().curMatrix->slot_of(*g) : -2, mounted(roadGun), mounted(gun));
        gamePass = 1;
        return;
    }
    ++gamePass;
    switch (gamePass) {
    case 20:
        clickButton(1);  // the mode button: the hold
        break;
    case 26:
        std::printf("SCRIPT mode %d\n", d().mode);
        fixtures::pushKeyPress(SDL_SCANCODE_F11);
        break;
    case 32:
        if (const invItem* w = heldGameItem(false)) clickCell(w->column, w->row);  // the goods into the hand
        break;
    case 38: {
        // The main info panel names the item in hand (its oldest line is the name).
        const InfoPanel* info = d().mainInfo;
        const auto* name = info && info->lines.tail ? static_cast<const InfoPanelLine*>(info->lines.tail) : nullptr;
        std::printf("SCRIPT took %d %s\n", d().itemInHand && d().itemInHand->gameItem == goods ? 1 : 0,
                    name ? name->text.c_str() : "-");
        // The last free place of the hold where the goods fit.
        const invMatrix& m = *d().curMatrix;
        for (int r = m.msizeY - 1; r >= 0 && moveColumn < 0; --r)
            for (int c = m.msizeX - 1; c >= 0 && moveColumn < 0; --c)
                if (d().itemInHand && m.fits(c, r, *d().itemInHand)) {
                    moveColumn = c;
                    moveRow = r;
                }
        int x = 0, y = 0;
        cellPoint(moveColumn, moveRow, x, y);
        fixtures::pushPointerMove(x - 6, y - 3);
        fixtures::pushPointerClick(x, y);
        break;
    }
    case 44: {
        const invItem* c = d().curMatrix->cell(moveColumn, moveRow)->item;
        std::printf("SCRIPT moved %s %d\n", held(), c && c->gameItem == goods ? 1 : 0);
        clickCell(moveColumn, moveRow);
        break;
    }
    case 50:
        fixtures::pushPointerClick(400, 200);  // the view: out of the vehicle
        break;
    case 56: {
        bool inCargo = false;
        for (const StuffObject* p = u ? u->cargo : nullptr; p; p = p->cargoNext) inCargo = inCargo || p == goods;
        std::printf("SCRIPT thrown %s %d %d %d\n", held(), d().curMatrix->items.count, inCargo ? 1 : 0,
                    goods && goods->onMap ? 1 : 0);
        if (const invItem* g = d().item_of(gun)) clickCell(g->column, g->row);  // the car's own gun
        break;
    }
    case 62:
        std::printf("SCRIPT gun %d %d\n", d().itemInHand && d().itemInHand->gameItem == gun ? 1 : 0, mounted(gun));
        fixtures::pushKeyPress(SDL_SCANCODE_F11);
        break;
    case 68: {
        // Back into the weapon slot: the cells the gun took at first.
        const invItem* it = d().itemInHand;
        const invMatrix& m = *d().curMatrix;
        bool clicked = false;
        for (int r = 0; it && r < m.msizeY && !clicked; ++r)
            for (int c = 0; c < m.msizeX && !clicked; ++c)
                if (m.cell(c, r)->slotType == it->slotType && m.fits(c, r, *it)) {
                    clickCell(c, r);
                    clicked = true;
                }
        break;
    }
    case 74: {
        const invItem* g = d().item_of(gun);
        std::printf("SCRIPT back %s %d %d %d %d\n", held(), g ? 1 : 0, g ? d().curMatrix->slot_of(*g) : -2,
                    mounted(gun), heldGameItem(false) ? 1 : 0);
        clickButton(1);  // the info panel
        break;
    }
    case 76:
        heldKeys[SDL_SCANCODE_3] = 1;  // the third weapon slot is still empty
        break;
    case 79:
        heldKeys[SDL_SCANCODE_3] = 0;
        std::printf("SCRIPT slot-3 %s\n", infoLine().c_str());
        break;
    case 80:
        std::printf("SCRIPT mode %d\n", d().mode);
        chargesBefore = gun ? gun->charges : -1;
        heldKeys[SDL_SCANCODE_LCTRL] = 1;  // fire every mounted gun
        break;
    case 100: {
        heldKeys[SDL_SCANCODE_LCTRL] = 0;
        std::printf("SCRIPT fired %d\n", gun && gun->charges < chargesBefore ? 1 : 0);
        const fncMenu* m = d().get_menu(0);
        if (m) fixtures::pushPointerClick(m->x + m->sizeX / 2, m->y + m->sizeY / 2);
        break;
    }
    case 106: {
        const fncMenu* m = d().get_menu(0);
        std::printf("SCRIPT menu-open %d\n", m && (m->flags & FM_OPEN) ? 1 : 0);
        fixtures::pushKeyPress(SDL_SCANCODE_F11);
        break;
    }
    case 112: {
        fncMenu* m = d().get_menu(0);
        const fncMenuItem* e = m ? m->find_code(2) : nullptr;
        if (e) fixtures::pushPointerClick(m->x + m->sizeX / 2, m->y + e->y + e->height / 2);
        break;
    }
    case 118: {
        const fncMenu* m = d().get_menu(0);
        std::printf("SCRIPT menu-chosen %d %d\n", m ? m->curFunction : -1, m && (m->flags & FM_OPEN) ? 1 : 0);
        fixtures::pushKeyPress(SDL_SCANCODE_F1);
        break;
    }
    case 124:
        std::printf("SCRIPT overlay %d\n", d().flags & ACI_OVERLAY ? 1 : 0);
        fixtures::pushKeyPress(SDL_SCANCODE_F1);
        break;
    case 130: {
        std::printf("SCRIPT overlay %d\n", d().flags & ACI_OVERLAY ? 1 : 0);
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
        break;
    }
    default: break;
    }
}

bool has(const std::string& out, const std::string& line) { return out.find("SCRIPT " + line + "\n") != std::string::npos; }

TEST(SampleHold, TheMouseAndKeysWorkTheHoldAndThePanel) {
    fixtures::TempDir dir;
    fixtures::writeSampleTree(dir.path());
    const fixtures::ChildResult r = fixtures::runSampleGame(dir.path(), scriptPass);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.signal, 0);
    // A new game's car has its own gun in the first weapon slot (slot number 0), mounted: key 1 fires it before
    // anything was picked up, with no line in the info panel. Key 3 finds its slot empty and says so, once while
    // it is held.
    EXPECT_TRUE(has(r.out, "own-gun 1 0 1")) << r.out;
    EXPECT_TRUE(has(r.out, "armed 1 [-]")) << r.out;
    EXPECT_TRUE(has(r.out, "unarmed No gun in slot 3")) << r.out;
    EXPECT_TRUE(has(r.out, "unarmed-held [-]")) << r.out;
    // Driven out of the gate: the road's gun and the goods are in the hold (three items in the cargo); the road's
    // gun went to the first free place it fits, a cell of no slot (carried, not mounted), the own gun stays mounted.
    EXPECT_TRUE(has(r.out, "picked-up 1 1 3 -1 0 1")) << r.out;
    EXPECT_TRUE(has(r.out, "mode 0")) << r.out;
    EXPECT_TRUE(has(r.out, "took 1 Pellets")) << r.out;
    EXPECT_TRUE(has(r.out, "moved none 1")) << r.out;
    // Thrown out: the vehicle is told to drop its item (item type 0), the hand is empty, the two guns are left and the
    // goods lie on the map, out of the cargo.
    EXPECT_TRUE(has(r.out, "item-event 2 0 0")) << r.out;
    EXPECT_TRUE(has(r.out, "thrown none 2 0 1")) << r.out;
    // The own gun taken from its slot is no longer mounted.
    EXPECT_TRUE(has(r.out, "gun 1 0")) << r.out;
    // Put back into the first weapon slot it is mounted again; the goods thrown out did not come back into the hold.
    EXPECT_TRUE(has(r.out, "item-event 4 8 0")) << r.out;
    EXPECT_TRUE(has(r.out, "back none 1 0 1 0")) << r.out;
    EXPECT_TRUE(has(r.out, "mode 1")) << r.out;
    // Key 3 still finds its slot empty and says so.
    EXPECT_TRUE(has(r.out, "slot-3 No gun in slot 3")) << r.out;
    EXPECT_TRUE(has(r.out, "fired 1")) << r.out;
    EXPECT_TRUE(has(r.out, "menu-open 1")) << r.out;
    EXPECT_TRUE(has(r.out, "menu-chosen 2 0")) << r.out;
    EXPECT_TRUE(has(r.out, "overlay 1")) << r.out;
    EXPECT_TRUE(has(r.out, "overlay 0")) << r.out;
    fixtures::expectGoldenShot(dir.file("Tovrels0000.bmp"), "sample_hold_cargo_en.bmp", r.out);
    fixtures::expectGoldenShot(dir.file("Tovrels0001.bmp"), "sample_hold_gun_in_hand_en.bmp", r.out);
    fixtures::expectGoldenShot(dir.file("Tovrels0002.bmp"), "sample_hold_main_menu_en.bmp", r.out);
}

}  // namespace
