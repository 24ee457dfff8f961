// The player works the hold and the panel of the sample tree with the mouse and the keys: from NEW GAME the
// player's vehicle leaves the first town; then the hold is filled from the sample's items (the cargo exchange
// with the vehicle is not wired yet), a click on the mode button shows it, the crystal is taken, moved to a free
// cell, taken again and thrown out (the vehicle's item command 2 is checked as the interface sends it), the gun is
// taken (a screenshot with the gun in hand) and put back; the mode button returns to the info panel, a click opens
// the main menu (a screenshot), a click on "Map" chooses that function, and F1 opens and closes the full-screen
// view. Headless, on a clock of the test's own; each frame is kept as a golden.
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
#include "fixtures/sample_items.h"
#include "fixtures/sample_tree.h"
#include "fixtures/tempdir.h"
#include "game/view/controls.h"
#include "interface/aci_button.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_events.h"
#include "interface/aci_scheme.h"
#include "interface/fnc_menu.h"
#include "interface/inv_matrix.h"
#include "lib/dozuve/xmouse.h"
#include "lib/zurur/xevent.h"
#include "lib/zurur/xgame.h"
#include "lib/zurur/xrto.h"
#include "menus/iscreen_game.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit.h"
#include "world/items_dispatcher.h"

namespace fs = std::filesystem;

namespace {

int fakeNow = 1000;
int fakeTicks() { return fakeNow; }
void fakeDelay(int ms) { fakeNow += ms > 0 ? ms : 1; }
Uint8 heldKeys[SDL_NUM_SCANCODES] = {};
const Uint8* fakeKeyboard(int* length) {
    if (length) *length = SDL_NUM_SCANCODES;
    return heldKeys;
}

// The mouse reports the hot spot of the cursor drawn at the platform's pointer: the pointer is put that far up and
// left of the point wanted.
void pushMove(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x - xgrMouse.hotX;
    e.motion.y = y - xgrMouse.hotY;
    SDL_PushEvent(&e);
}
void pushClick(int x, int y) {
    pushMove(x, y);
    x -= xgrMouse.hotX;
    y -= xgrMouse.hotY;
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
    e.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&e);
}

// The item commands the interface sends to the player's vehicle.
StuffObject crystalThing;
void recordItemEvent(int code, StuffObject* item, int value) {
    std::printf("SCRIPT item-event %d %d %d\n", code, item == &crystalThing ? 1 : 0, value);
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
    pushClick(x, y);
}
void clickButton(int id) {
    const aciButton* b = d().get_button(id);
    if (b) pushClick(b->x + b->sizeX / 2, b->y + b->sizeY / 2);
}

// The hold of the first car type with the sample's crystal, gun and cargo crate.
void fillHold() {
    invMatrix* t = d().get_matrix(0);
    if (!t) return;
    auto* m = new invMatrix;
    t->copy(*m);
    d().curMatrix = m;
    auto put = [&](int look, int column, int row) {
        const invItem* tmpl = d().get_item(look);
        invItem* it = tmpl ? tmpl->copy() : nullptr;
        if (it && !m->put(column, row, it, 0)) {
            delete it;
            it = nullptr;
        }
        return it;
    };
    if (invItem* crystal = put(fixtures::LookCrystal, 0, 1)) crystal->gameItem = &crystalThing;
    put(fixtures::LookGun, 1, 0);
    put(fixtures::LookCargoCrate, 3, 1);
    std::printf("SCRIPT filled %d\n", m->items.count);
}

const char* held() {
    const invItem* it = d().itemInHand;
    return it ? it->name.c_str() : "none";
}

// The script in passes of the loop: the main menu's Return on NEW GAME, then steps counted from the first pass
// in which the player's vehicle drives.
int menuPass = 0, gamePass = 0;
int moveColumn = -1, moveRow = -1;
void scriptPass() {
    if (iscreen_running && gamePass == 0) {
        if (++menuPass == 40) fixtures::pushKeyPress(SDL_SCANCODE_RETURN);
        return;
    }
    const TovrelUnit* u = actionDispatcher.playerUnit;
    if (!world_is_open || !aciCurrentDispatcher || (gamePass == 0 && (!u || u->doorState != 1))) return;
    ++gamePass;
    switch (gamePass) {
    case 10:
        aciGame.playerItemEvent = recordItemEvent;
        fillHold();
        clickButton(1);  // the mode button: the hold
        break;
    case 16:
        std::printf("SCRIPT mode %d\n", d().mode);
        clickCell(0, 1);  // the crystal into the hand
        break;
    case 22: {
        std::printf("SCRIPT took %s %d\n", held(), d().curMatrix->cell(0, 1)->item ? 1 : 0);
        // The last free place of the hold where the crystal fits.
        const invMatrix& m = *d().curMatrix;
        for (int r = m.msizeY - 1; r >= 0 && moveColumn < 0; --r)
            for (int c = m.msizeX - 1; c >= 0 && moveColumn < 0; --c)
                if (d().itemInHand && m.fits(c, r, *d().itemInHand)) {
                    moveColumn = c;
                    moveRow = r;
                }
        int x = 0, y = 0;
        cellPoint(moveColumn, moveRow, x, y);
        pushMove(x - 6, y - 3);
        pushClick(x, y);
        break;
    }
    case 28: {
        const invItem* c = d().curMatrix->cell(moveColumn, moveRow)->item;
        std::printf("SCRIPT moved %s %s %d %d\n", held(), c ? c->name.c_str() : "none", moveColumn, moveRow);
        clickCell(moveColumn, moveRow);
        break;
    }
    case 34:
        pushClick(400, 200);  // the view: out of the vehicle
        break;
    case 40:
        std::printf("SCRIPT thrown %s %d\n", held(), d().curMatrix->items.count);
        clickCell(1, 0);  // the gun
        break;
    case 46:
        std::printf("SCRIPT gun %s\n", held());
        fixtures::pushKeyPress(SDL_SCANCODE_F11);
        break;
    case 52:
        clickCell(1, 0);  // back into its slot
        break;
    case 58:
        std::printf("SCRIPT back %s %d\n", held(), d().curMatrix->items.count);
        clickButton(1);  // the info panel
        break;
    case 64: {
        std::printf("SCRIPT mode %d\n", d().mode);
        const fncMenu* m = d().get_menu(0);
        if (m) pushClick(m->x + m->sizeX / 2, m->y + m->sizeY / 2);
        break;
    }
    case 70: {
        const fncMenu* m = d().get_menu(0);
        std::printf("SCRIPT menu-open %d\n", m && (m->flags & FM_OPEN) ? 1 : 0);
        fixtures::pushKeyPress(SDL_SCANCODE_F11);
        break;
    }
    case 76: {
        fncMenu* m = d().get_menu(0);
        const fncMenuItem* e = m ? m->find_code(3) : nullptr;
        if (e) pushClick(m->x + m->sizeX / 2, m->y + e->y + e->height / 2);
        break;
    }
    case 82: {
        const fncMenu* m = d().get_menu(0);
        std::printf("SCRIPT menu-chosen %d %d\n", m ? m->curFunction : -1, m && (m->flags & FM_OPEN) ? 1 : 0);
        fixtures::pushKeyPress(SDL_SCANCODE_F1);
        break;
    }
    case 88:
        std::printf("SCRIPT overlay %d\n", d().flags & ACI_OVERLAY ? 1 : 0);
        fixtures::pushKeyPress(SDL_SCANCODE_F1);
        break;
    case 94: {
        std::printf("SCRIPT overlay %d\n", d().flags & ACI_OVERLAY ? 1 : 0);
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
        break;
    }
    default: break;
    }
}

std::string goldenPath(const std::string& name) { return std::string(TOVRELS_E2E_SOURCE_DIR) + "/golden/" + name; }

void expectGolden(const std::string& shot, const std::string& name, const std::string& out) {
    ASSERT_TRUE(fs::exists(shot)) << out;
    if (fixtures::updatingGolden()) {
        fs::copy_file(shot, goldenPath(name), fs::copy_options::overwrite_existing);
        std::printf("rewrote %s (look at it before committing it)\n", goldenPath(name).c_str());
        return;
    }
    if (fixtures::readFile(shot) != fixtures::readFile(goldenPath(name))) {
        fs::create_directories("golden-actual/e2e");
        fs::copy_file(shot, "golden-actual/e2e/" + name, fs::copy_options::overwrite_existing);
        ADD_FAILURE() << "the screenshot differs from " << goldenPath(name) << "; the actual one is "
                      << fs::absolute("golden-actual/e2e/" + name)
                      << ". After a deliberate change, run with TOVRELS_UPDATE_GOLDEN=1 to rewrite it.";
    }
}

bool has(const std::string& out, const std::string& line) { return out.find("SCRIPT " + line + "\n") != std::string::npos; }

TEST(SampleHold, TheMouseAndKeysWorkTheHoldAndThePanel) {
    fixtures::TempDir dir;
    fixtures::writeSampleTree(dir.path());
    const fixtures::ChildResult r = fixtures::runInChild([] {
        xtTicksFunction = fakeTicks;
        xtDelayFunction = fakeDelay;
        controlsKeyboardState = fakeKeyboard;
        xt_add_quant_function(scriptPass, 29001);
        xtMessageBuffer = new XMessageBuffer;
        const int first = gameInit();
        xt_run_loop(first);
        gameDone();
        std::fflush(stdout);
        std::_Exit(0);
    }, dir.path());
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.signal, 0);
    EXPECT_TRUE(has(r.out, "filled 3")) << r.out;
    EXPECT_TRUE(has(r.out, "mode 0")) << r.out;
    EXPECT_TRUE(has(r.out, "took crystal 0")) << r.out;
    EXPECT_NE(r.out.find("SCRIPT moved none crystal "), std::string::npos) << r.out;
    // Thrown out: the vehicle is told to drop its item, the hand is empty and two items are left.
    EXPECT_TRUE(has(r.out, "item-event 2 1 0")) << r.out;
    EXPECT_TRUE(has(r.out, "thrown none 2")) << r.out;
    EXPECT_TRUE(has(r.out, "gun gun")) << r.out;
    EXPECT_TRUE(has(r.out, "back none 2")) << r.out;
    EXPECT_TRUE(has(r.out, "mode 1")) << r.out;
    EXPECT_TRUE(has(r.out, "menu-open 1")) << r.out;
    EXPECT_TRUE(has(r.out, "menu-chosen 3 0")) << r.out;
    EXPECT_TRUE(has(r.out, "overlay 1")) << r.out;
    EXPECT_TRUE(has(r.out, "overlay 0")) << r.out;
    expectGolden(dir.file("Tovrels0000.bmp"), "sample_hold_gun_in_hand_en.bmp", r.out);
    expectGolden(dir.file("Tovrels0001.bmp"), "sample_hold_main_menu_en.bmp", r.out);
}

}  // namespace
