// Podish's shop on the sample tree: from NEW GAME the program enters the first town behind its gates; the run waits
// for the gates to open (a screenshot), clicks "Trade" and the shop's screen scrolls in, clicks "Weapons" (the gun
// is chosen, its clip and its text shown), "Buy" (the gun comes into the hand unpaid) and a free cell of the hold
// (the gun is paid and put there; a screenshot of the shop), then takes the gun back into the hand and clicks
// "Sell" (the hold of a new game holds nothing else to sell); last "Back" and "Exit" leave the town. Cash, hold and
// the town's stock are checked at every step; both frames are goldens.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <string>

#include "fixtures/golden_frame.h"
#include "fixtures/key_press.h"
#include "fixtures/sample_game_run.h"
#include "fixtures/sample_menu_script.h"
#include "fixtures/sample_shops.h"
#include "fixtures/sample_tree.h"
#include "fixtures/tempdir.h"
#include "core/world_open.h"
#include "game/view/screenshot.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_scheme.h"
#include "interface/aci_trade.h"
#include "interface/inv_matrix.h"
#include "interface/info_panel.h"
#include "lib/dozuve/xgraph.h"
#include "menus/imap.h"
#include "menus/iscreen_game.h"
#include "menus/iscreen_records.h"
#include "universe/interface_lists.h"

namespace {

using fixtures::pushClick;

// A click in the middle of the named object of the current screen, as it stands in the window.
bool clickObject(const std::string& name) {
    const iScrScreen* s = iscreen_dispatcher ? iscreen_dispatcher->curScreen : nullptr;
    iScrListItem* item = s ? s->find(name.c_str()) : nullptr;
    if (!item || !s->objects.contains(item)) {
        std::printf("SCRIPT no-object %s\n", name.c_str());
        return false;
    }
    const auto* o = static_cast<const iScrObject*>(item);
    pushClick(o->x - iscreen_window_x + o->sizeX / 2, o->y + o->sizeY / 2);
    return true;
}

int count(const ektActInt* list, int code) {
    int n = 0;
    for (; list; list = ektNext(list))
        n += list->code == code;
    return n;
}

int holdCount(int code) {
    const actIntDispatcher* d = aciCurrentDispatcher;
    int n = 0;
    for (const aciElement* e = d && d->curMatrix ? d->curMatrix->items.head : nullptr; e; e = e->next)
        n += static_cast<const invItem*>(e)->id == code;
    return n;
}

// A click on the hold's cell (column, row) with the item in hand anchored there.
void clickCell(int column, int row) {
    const actIntDispatcher* d = aciCurrentDispatcher;
    const invMatrix* m = d->curMatrix;
    const int c = aciCellSize;
    int px = column * c + (row % 2 ? c / 2 : 0) + c / 2, py = row * (c - c / 4) + c / 2;
    if (const invItem* h = d->itemInHand) {
        px -= h->anchorX - h->picWidth / 2;
        py -= h->anchorY - h->picHeight / 2;
    }
    pushClick(m->x + px, m->y + py);
}

int pass = 0, stage = 0, waitUntil = 0;
int gunCode = -1, cashBefore = 0, price = 0, gunsOnShelf = 0;
bool done = false;

void next(int after) {
    ++stage;
    waitUntil = pass + after;
}

void townScript() {
    actIntDispatcher* d = aciCurrentDispatcher;
    if (pass < waitUntil || !d)
        return;
    const std::string town = "Podish";
    switch (stage) {
    case 0:  // the gates have opened: the square
        std::printf("SCRIPT town %d %d %d %d\n", aciCash, d->curMatrix ? d->curMatrix->items.count : -1,
                    d->flags & ACI_TRADE ? 1 : 0, iscreen_window_x);
        makeScreenShot();
        clickObject(fixtures::sampleShopName(town, "trade"));
        next(30);
        break;
    case 1:
        std::printf("SCRIPT shop %d %d %d\n", d->flags & ACI_TRADE ? 1 : 0, iscreen_window_x, aciShopMode);
        clickObject(fixtures::sampleShopName(town, "weapons"));
        next(15);
        break;
    case 2: {
        const auto* t = dynamic_cast<const invItem*>(aciShopEntry);
        gunCode = t ? t->id : -1;
        const auto* r = t ? static_cast<const ektActInt*>(t->universeItem) : nullptr;
        price = r ? r->price : -1;
        cashBefore = aciCash;
        gunsOnShelf = count(aciShopItems, gunCode);
        // The shop's panel, bound to the screen's picture, shows the gun's name and cost.
        if (const InfoPanel* ip = d->get_info_panel(3, 1))
            std::printf("SCRIPT panel %d %d %d\n", ip->lines.count, ip->town && ip->town->buffer.pixels ? 1 : 0,
                        ip->sizeX);
        std::printf("SCRIPT chosen %d %d %d %d %s\n", aciShopMode, gunCode, price, gunsOnShelf, aciShopVideoName);
        clickObject(fixtures::sampleShopName(town, "buy"));
        next(15);
        break;
    }
    case 3: {
        const invItem* h = d->itemInHand;
        std::printf("SCRIPT in-hand %d %d %d %d %d\n", h ? h->id : -1, h ? h->flags & (INV_ITEM_UNPAID | 0x100) : -1,
                    aciCash - cashBefore, count(aciShopItems, gunCode), count(aciGamerItems, gunCode));
        // The first anchor of the hold where the gun fits.
        int column = -1, row = -1;
        for (int r = 0; h && d->curMatrix && r < d->curMatrix->msizeY && column < 0; ++r)
            for (int c = 0; c < d->curMatrix->msizeX && column < 0; ++c)
                if (d->curMatrix->fits(c, r, *h)) {
                    column = c;
                    row = r;
                }
        std::printf("SCRIPT free-cell %d %d\n", column, row);
        if (column >= 0)
            clickCell(column, row);
        next(15);
        break;
    }
    case 4:
        std::printf("SCRIPT paid %d %d %d %d\n", d->itemInHand ? 1 : 0, aciCash - cashBefore, holdCount(gunCode),
                    count(aciGamerItems, gunCode));
        makeScreenShot();
        // The gun goes back: taken from the hold into the hand, then sold to the shop.
        for (const aciElement* e = d->curMatrix ? d->curMatrix->items.head : nullptr; e; e = e->next) {
            const auto* it = static_cast<const invItem*>(e);
            if (it->id == gunCode) {
                const int c = aciCellSize;
                const int px = it->column * c + (it->row % 2 ? c / 2 : 0) + c / 2,
                          py = it->row * (c - c / 4) + c / 2;
                pushClick(d->curMatrix->x + px, d->curMatrix->y + py);
                break;
            }
        }
        next(15);
        break;
    case 5:
        std::printf("SCRIPT taken %d %d\n", d->itemInHand ? d->itemInHand->id : -1, holdCount(gunCode));
        clickObject(fixtures::sampleShopName(town, "sell"));
        next(15);
        break;
    case 6:
        std::printf("SCRIPT sold %d %d %d %d %d\n", d->itemInHand ? 1 : 0, aciCash - cashBefore, holdCount(gunCode),
                    count(aciShopItems, gunCode), count(aciGamerItems, gunCode));
        clickObject(fixtures::sampleShopName(town, "back"));
        next(30);
        break;
    case 7:
        std::printf("SCRIPT square %d %d\n", d->flags & ACI_TRADE ? 1 : 0, iscreen_window_x);
        if (const iScrScreen* s = iscreen_dispatcher->curScreen)
            if (iScrListItem* o = s->find((town + " exit").c_str()))
                std::printf("SCRIPT exit-at %d %d %d %d %d\n", static_cast<iScrObject*>(o)->x,
                            static_cast<iScrObject*>(o)->y, static_cast<iScrObject*>(o)->sizeX,
                            static_cast<iScrObject*>(o)->sizeY, static_cast<iScrObject*>(o)->flags);
        clickObject(town + " exit");
        next(10);
        break;
    default:
        if (stage == 8) {
            const iScreenDispatcher* disp = iscreen_dispatcher;
            std::printf("SCRIPT still %s %d %d %d\n", disp && disp->curScreen ? disp->curScreen->name.c_str() : "-",
                        disp ? disp->flags : -1, disp && disp->runningEvent ? 1 : 0, iscreen_leave_request);
            fixtures::pushKeyPress(static_cast<SDL_Scancode>(fixtures::sampleTownExitKey));
            next(1000);
        }
        break;
    }
}

int menuPass = 0;
void scriptPass() {
    ++pass;
    if (pass == 4000) {  // a run that is stuck ends here
        std::printf("SCRIPT stuck %d %d %d\n", stage, iscreen_in_town, iscreen_running);
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
    }
    if (!iscreen_in_town && iscreen_running && stage == 0) {
        if (++menuPass == 40)
            fixtures::pushKeyPress(SDL_SCANCODE_RETURN);
        return;
    }
    if (iscreen_in_town && iscreen_running && !done) {
        townScript();
        return;
    }
    if (stage >= 8 && world_is_open && !done) {
        done = true;
        std::printf("SCRIPT left %d\n", aciCash);
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
    }
}

bool has(const std::string& out, const std::string& line) { return out.find("SCRIPT " + line + "\n") != std::string::npos; }

TEST(SampleShop, APlayerBuysAGunInPodishWithTheMouseSellsItBackAndLeaves) {
    fixtures::TempDir dir;
    fixtures::writeSampleTree(dir.path());
    fixtures::stayInTowns = true;
    const fixtures::ChildResult r = fixtures::runSampleGame(dir.path(), scriptPass);
    fixtures::stayInTowns = false;
    EXPECT_EQ(r.exitCode, 0) << r.out;
    // The square behind the opened gates: the starting cash, an empty hold, the location screen.
    EXPECT_TRUE(has(r.out, "town 500 0 0 0")) << r.out;
    // "Trade": the trade screen at the map's x 800; vehicles are on sale, so the shop starts with them (mode 3).
    EXPECT_TRUE(has(r.out, "shop 1 800 3")) << r.out;
    // "Weapons": mode 1, the gun (code 2) chosen at its price of 1, two on the shelf, its clip in the video.
    EXPECT_TRUE(has(r.out, "chosen 1 2 1 2 weapon.avi")) << r.out;
    EXPECT_TRUE(has(r.out, "panel 2 1 300")) << r.out;
    // "Buy": the gun in hand unpaid and taken in this visit (0x20 | 0x100), the cash still whole, the record
    // moved from the shelf to the player's goods.
    EXPECT_TRUE(has(r.out, "in-hand 2 288 0 1 1")) << r.out;
    EXPECT_TRUE(has(r.out, "free-cell 1 0")) << r.out;
    // Dropped into the hold: paid (the cash down by 1), the gun in the hold.
    EXPECT_TRUE(has(r.out, "paid 0 -1 1 1")) << r.out;
    // Taken back into the hand and sold: the cash back where it was (it sells for 1), two guns on the shelf.
    EXPECT_TRUE(has(r.out, "taken 2 0")) << r.out;
    EXPECT_TRUE(has(r.out, "sold 0 0 0 2 0")) << r.out;
    // "Back" to the square, "Exit": the game goes on in the first world with the keeper's gift of 3000.
    EXPECT_TRUE(has(r.out, "square 0 0")) << r.out;
    EXPECT_TRUE(has(r.out, "left 3500")) << r.out;
    fixtures::expectGoldenShot(dir.file("Tovrels0000.bmp"), "sample_shop_square_en.bmp", r.out);
    fixtures::expectGoldenShot(dir.file("Tovrels0001.bmp"), "sample_shop_trade_en.bmp", r.out);
}

}  // namespace
