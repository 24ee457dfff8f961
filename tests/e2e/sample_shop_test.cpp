// Podish's shop on the sample tree: from NEW GAME the program enters the first town behind its gates; the run waits
// for the gates to open (a screenshot), clicks "Trade" (trade mode on the town's one screen), clicks "Weapons" (the gun
// is chosen, its clip and its text shown), "Buy" (the gun comes into the hand unpaid) and a free cell of the hold
// (the gun is paid and put there; a screenshot of the shop); then "Goods", "Buy" and a cell for the cargo. Then a
// vehicle's exchange: "Vehicles", "List" (the shop menu) and a click on its cheapest entry, "Swap" (the offered hold
// beside the player's with the cargo moved over; a screenshot), "Cancel", "Swap" again and "Deal". The cargo is
// taken from the new hold and sold; last "Back" and "Exit" leave the town. Cash, holds, records and the town's
// stock are checked at every step; the three frames are goldens.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <string>

#include "fixtures/golden_frame.h"
#include "fixtures/key_press.h"
#include "fixtures/sample_game_run.h"
#include "fixtures/sample_game_steps.h"
#include "fixtures/sample_menu_script.h"
#include "fixtures/sample_shops.h"
#include "fixtures/sample_tree.h"
#include "fixtures/tempdir.h"
#include "core/world_open.h"
#include "media/screenshot.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_scheme.h"
#include "interface/aci_trade.h"
#include "interface/aci_trade_shared.h"
#include "interface/inv_matrix.h"
#include "interface/fnc_menu.h"
#include "interface/info_panel.h"
#include "lib/dozuve/xgraph.h"
#include "menus/imap.h"
#include "menus/iscreen_game.h"
#include "menus/iscreen_records.h"
#include "universe/interface_lists.h"

namespace {

using fixtures::pushClick;

int count(const ektActInt* list, int code) {
    int n = 0;
    for (; list; list = ektNext(list))
        n += list->code == code;
    return n;
}

// The screen x of a town hold's x: the town's holds live in the menu map's coordinates, which the window shows
// from its x less 800.
int holdScreenX(const invMatrix* m) { return m->x - (iscreen_window_x - 800); }

// A click on the hold's cell (column, row) with the item in hand anchored there: the first point of the hold's
// box that the interface takes for that cell.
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

// A click on the first (or the last) free place of the hold for the item in hand; prints it.
void clickFreeCell(const char* what, bool last = false) {
    const actIntDispatcher* d = aciCurrentDispatcher;
    const invItem* h = d->itemInHand;
    int column = -1, row = -1;
    for (int r = 0; h && d->curMatrix && r < d->curMatrix->msizeY && (last || column < 0); ++r)
        for (int c = 0; c < d->curMatrix->msizeX && (last || column < 0); ++c)
            if (d->curMatrix->fits(c, r, *h)) {
                column = c;
                row = r;
            }
    std::printf("SCRIPT %s %d %d\n", what, column, row);
    if (column >= 0)
        clickCell(column, row);
}

// A click on the anchor cell of the hold's item of that code (it comes into the hand).
void clickHeld(int code) {
    const actIntDispatcher* d = aciCurrentDispatcher;
    for (const aciElement* e = d->curMatrix ? d->curMatrix->items.head : nullptr; e; e = e->next) {
        const auto* it = static_cast<const invItem*>(e);
        if (it->id == code) {
            const int c = aciCellSize;
            const int px = it->column * c + (it->row % 2 ? c / 2 : 0) + c / 2, py = it->row * (c - c / 4) + c / 2;
            pushClick(holdScreenX(d->curMatrix) + px, d->curMatrix->y + py);
            return;
        }
    }
}

const ektActInt* shelfRecord() {
    const auto* t = dynamic_cast<const invItem*>(aciShopEntry);
    return t ? static_cast<const ektActInt*>(t->universeItem) : nullptr;
}

// The level of the offered vehicle's name over its hold (-1: no such object on the screen).
int offerLevel() {
    const iScrScreen* s = iscreen_dispatcher ? iscreen_dispatcher->curScreen : nullptr;
    const auto* o = s ? static_cast<const iScrObject*>(s->find(fixtures::sampleShopName("Podish", "offer").c_str())) : nullptr;
    return o ? o->level : -1;
}

int pass = 0, stage = 0, waitUntil = 0;
int gunCode = -1, goodsCode = -1, cashBefore = 0, price = 0, tradeIn = 0, goodsSale = 0;
const ektActInt* oldCar = nullptr;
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
    auto click = [&](const char* what, int after) {
        fixtures::clickScreenObject(fixtures::sampleShopName(town, what));
        next(after);
    };
    switch (stage) {
    case 0:  // the gates have opened: the square
        std::printf("SCRIPT town %d %d %d %d\n", aciCash, d->curMatrix ? d->curMatrix->items.count : -1,
                    d->flags & ACI_TRADE ? 1 : 0, iscreen_window_x);
        makeScreenShot();
        click("trade", 30);
        break;
    case 1:
        std::printf("SCRIPT shop %d %d %d\n", d->flags & ACI_TRADE ? 1 : 0, iscreen_window_x, aciShopMode);
        click("weapons", 15);
        break;
    case 2: {
        const auto* t = dynamic_cast<const invItem*>(aciShopEntry);
        gunCode = t ? t->id : -1;
        const ektActInt* r = shelfRecord();
        price = r ? r->price : -1;
        cashBefore = aciCash;
        // The shop's panel, bound to the screen's picture, shows the gun's name and cost.
        if (const InfoPanel* ip = d->get_info_panel(3, 1))
            std::printf("SCRIPT panel %d %d %d\n", ip->lines.count, ip->town && ip->town->buffer.pixels ? 1 : 0,
                        ip->sizeX);
        std::printf("SCRIPT chosen %d %d %d %d %s\n", aciShopMode, gunCode, price, count(aciShopItems, gunCode),
                    aciShopVideoName);
        click("buy", 15);
        break;
    }
    case 3: {
        const invItem* h = d->itemInHand;
        std::printf("SCRIPT in-hand %d %d %d %d %d\n", h ? h->id : -1, h ? h->flags & (INV_ITEM_UNPAID | 0x100) : -1,
                    aciCash - cashBefore, count(aciShopItems, gunCode), count(aciGamerItems, gunCode));
        clickFreeCell("free-cell");
        next(15);
        break;
    }
    case 4:
        std::printf("SCRIPT paid %d %d %d %d\n", d->itemInHand ? 1 : 0, aciCash - cashBefore, fixtures::holdCount(gunCode),
                    count(aciGamerItems, gunCode));
        makeScreenShot();
        click("goods", 15);
        break;
    case 5: {
        // "Goods": the cargo on sale (items of class 0); one is bought and put into the hold beside the gun.
        const auto* t = dynamic_cast<const invItem*>(aciShopEntry);
        goodsCode = t ? t->id : -1;
        const ektActInt* r = shelfRecord();
        price = r ? r->price : -1;
        cashBefore = aciCash;
        std::printf("SCRIPT goods %d %d %s\n", aciShopMode, t && r ? 1 : 0, aciShopVideoName);
        click("buy", 15);
        break;
    }
    case 6:
        clickFreeCell("goods-cell", true);
        next(15);
        break;
    case 7:
        std::printf("SCRIPT cargo %d %d %d %d\n", d->itemInHand ? 1 : 0, aciCash - (cashBefore - price),
                    fixtures::holdCount(goodsCode), count(aciGamerItems, goodsCode));
        click("vehicles", 15);
        break;
    case 8: {
        // "Vehicles": the vehicles on sale; "List" opens them as the shop menu.
        const auto* t = dynamic_cast<const invMatrix*>(aciShopEntry);
        const auto* r = t ? static_cast<const ektActInt*>(t->vehicle) : nullptr;
        std::printf("SCRIPT vehicles %d %d %d %s\n", aciShopMode, t ? 1 : 0, r ? r->price : -1, aciShopVideoName);
        click("list", 15);
        break;
    }
    case 9: {
        const fncMenu* m = d->get_town_menu(1);
        std::printf("SCRIPT menu %d %d %d\n", aciShopMode, m && (m->flags & FM_OPEN) ? 1 : 0, m ? m->items.count : -1);
        // A click on the shown entry of the cheapest vehicle chooses it (the others cost more than the cash and
        // the old vehicle's value together).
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
        if (cheapest)
            pushClick(m->x + cheapest->x + cheapest->width / 2, m->y + cheapest->y + cheapest->height / 2);
        next(15);
        break;
    }
    case 10: {
        // The chosen vehicle; "Swap" shows its hold beside the player's and moves the cargo over.
        const fncMenu* m = d->get_town_menu(1);
        const auto* t = dynamic_cast<const invMatrix*>(aciShopEntry);
        const auto* r = t ? static_cast<const ektActInt*>(t->vehicle) : nullptr;
        price = r ? r->price : -1;
        tradeIn = aciGamerCar ? aciGamerCar->sellPrice : -1;
        cashBefore = aciCash;
        oldCar = aciGamerCar;
        std::printf("SCRIPT chosen-vehicle %d %d %d %d\n", aciShopMode, m && (m->flags & FM_OPEN) ? 1 : 0, price,
                    tradeIn);
        click("swap", 40);
        break;
    }
    case 11:
        std::printf("SCRIPT swap %d %d %d\n", d->secondMatrix ? d->secondMatrix->items.count : -1,
                    d->curMatrix ? d->curMatrix->items.count : -1, d->secondMatrix ? holdScreenX(d->secondMatrix) : -1);
        std::printf("SCRIPT offer-name swap %d\n", offerLevel());
        makeScreenShot();
        click("cancel", 40);
        break;
    case 12:
        // "Cancel": the offered hold is gone, the cargo is back in the old one.
        std::printf("SCRIPT cancelled %d %d %d %d\n", d->secondMatrix ? 1 : 0, fixtures::holdCount(gunCode), fixtures::holdCount(goodsCode),
                    aciCash - cashBefore);
        std::printf("SCRIPT offer-name cancel %d\n", offerLevel());
        click("swap", 40);
        break;
    case 13:
        fixtures::clickScreenObject("Button15");  // "Deal"
        next(40);
        break;
    case 14:
        // "Deal": the new vehicle is the player's with the cargo in its hold; a vehicle offered for 1 costs the
        // cash only its price (the old vehicle's value is not paid out), and the old one is back on sale.
        std::printf("SCRIPT deal %d %d %d %d %d %d\n", d->secondMatrix ? 1 : 0,
                    aciGamerCar && aciGamerCar != oldCar ? 1 : 0, aciCash - cashBefore, fixtures::holdCount(gunCode),
                    fixtures::holdCount(goodsCode), count(aciShopCars, oldCar ? oldCar->code : -1) > 0 ? 1 : 0);
        std::printf("SCRIPT offer-name deal %d\n", offerLevel());
        makeScreenShot();
        // The cargo is taken from the new hold and sold.
        for (const ektActInt* r = aciGamerItems; r; r = ektNext(r))
            if (r->code == goodsCode)
                goodsSale = r->sellPrice;
        cashBefore = aciCash;
        clickHeld(goodsCode);
        next(15);
        break;
    case 15:
        std::printf("SCRIPT taken %d %d\n", d->itemInHand ? d->itemInHand->id == goodsCode : -1, fixtures::holdCount(goodsCode));
        click("sell", 15);
        break;
    case 16:
        std::printf("SCRIPT sold %d %d %d %d %d\n", d->itemInHand ? 1 : 0, aciCash - cashBefore - goodsSale,
                    fixtures::holdCount(goodsCode), count(aciGamerItems, goodsCode), fixtures::holdCount(gunCode));
        click("back", 30);
        break;
    case 17:
        std::printf("SCRIPT square %d %d\n", d->flags & ACI_TRADE ? 1 : 0, iscreen_window_x);
        fixtures::clickScreenObject(town + " exit");
        next(10);
        break;
    default:
        if (stage == 18) {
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
    if (stage >= 18 && world_is_open && !done) {
        done = true;
        std::printf("SCRIPT left %d\n", aciCash);
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
    }
}

bool has(const std::string& out, const std::string& line) { return out.find("SCRIPT " + line + "\n") != std::string::npos; }

TEST(SampleShop, APlayerBuysAGunAndCargoTakesANewVehicleWithThemSellsTheCargoAndLeaves) {
    fixtures::TempDir dir;
    fixtures::writeSampleTree(dir.path());
    fixtures::stayInTowns = true;
    const fixtures::ChildResult r = fixtures::runSampleGame(dir.path(), scriptPass);
    fixtures::stayInTowns = false;
    EXPECT_EQ(r.exitCode, 0) << r.out;
    // The square behind the opened gates: the starting cash, the car's own gun (a Spitter) in the hold, the location
    // screen.
    EXPECT_TRUE(has(r.out, "town 500 1 0 0")) << r.out;
    // "Trade": trade mode with the window where it was, on the town's one screen; vehicles are on sale, so the
    // shop starts with them (mode 3).
    EXPECT_TRUE(has(r.out, "shop 1 0 3")) << r.out;
    // "Weapons": mode 1, the gun (code 2, the Spitter) chosen at Podish's price of 300, two on the shelf, its clip
    // in the video; the shop's panel shows its name and cost.
    EXPECT_TRUE(has(r.out, "chosen 1 2 300 2 weapon.avi")) << r.out;
    EXPECT_TRUE(has(r.out, "panel 2 1 300")) << r.out;
    // "Buy": the gun in hand unpaid and taken in this visit (0x20 | 0x100), the cash still whole, the record
    // moved from the shelf to the player's goods (beside the record of the car's own gun, a Spitter too, shown in
    // the first weapon slot).
    EXPECT_TRUE(has(r.out, "in-hand 2 288 0 1 2")) << r.out;
    EXPECT_TRUE(has(r.out, "free-cell 0 1")) << r.out;
    // Dropped into the first place it fits (a cargo cell, the first weapon slot holding the car's own gun): paid
    // (the cash down by 300), both Spitters in the hold.
    EXPECT_TRUE(has(r.out, "paid 0 -300 2 2")) << r.out;
    // "Goods" (mode 2, its clip) and "Buy": the cargo, put into the hold's last free place, is paid for.
    EXPECT_TRUE(has(r.out, "goods 2 1 goods.avi")) << r.out;
    EXPECT_TRUE(has(r.out, "goods-cell 5 3")) << r.out;
    EXPECT_TRUE(has(r.out, "cargo 0 0 1 1")) << r.out;
    // "Vehicles": mode 3, the first vehicle (1000) chosen with its clip; "List": the shop menu (mode 7) with the
    // 13 vehicles on sale; a click on the cheapest (price 1; the player's sells for 250) chooses it and closes it.
    EXPECT_TRUE(has(r.out, "vehicles 3 1 1000 vehicle.avi")) << r.out;
    EXPECT_TRUE(has(r.out, "menu 7 1 13")) << r.out;
    EXPECT_TRUE(has(r.out, "chosen-vehicle 7 0 1 250")) << r.out;
    // "Swap": the offered hold 400 pixels right of the player's (at screen x 440), with the gun and the cargo
    // moved over.
    EXPECT_TRUE(has(r.out, "swap 3 0 440")) << r.out;
    // "Cancel": no offered hold, both back in the player's, the cash untouched.
    EXPECT_TRUE(has(r.out, "cancelled 0 2 1 0")) << r.out;
    // "Swap" and "Deal": the new vehicle is the player's with both in its hold; offered for 1, it costs 1 (the
    // old vehicle's 250 is taken back), and the old vehicle is on sale again.
    EXPECT_TRUE(has(r.out, "deal 0 1 -1 2 1 1")) << r.out;
    // The offered vehicle's name stands over its hold while "Swap" shows it, and goes with the hold on "Cancel"
    // and "Deal" (flattened, nothing left on the screen).
    EXPECT_TRUE(has(r.out, "offer-name swap 256")) << r.out;
    EXPECT_TRUE(has(r.out, "offer-name cancel 0")) << r.out;
    EXPECT_TRUE(has(r.out, "offer-name deal 0")) << r.out;
    // The cargo taken from the new hold and sold: the cash up by its sale price, the record out of the player's
    // goods; the gun stays.
    EXPECT_TRUE(has(r.out, "taken 1 0")) << r.out;
    EXPECT_TRUE(has(r.out, "sold 0 0 0 0 2")) << r.out;
    // "Back" to the square, "Exit": the game goes on in the first world with the keeper's gift of 3000:
    // 3000 + 500 - 300 (gun) - 100 (cargo) - 1 (vehicle) + 25 (cargo sold).
    EXPECT_TRUE(has(r.out, "square 0 0")) << r.out;
    EXPECT_TRUE(has(r.out, "left 3124")) << r.out;
    fixtures::expectGoldenShot(dir.file("Tovrels0000.bmp"), "sample_shop_square_en.bmp", r.out);
    fixtures::expectGoldenShot(dir.file("Tovrels0001.bmp"), "sample_shop_trade_en.bmp", r.out);
    fixtures::expectGoldenShot(dir.file("Tovrels0002.bmp"), "sample_shop_exchange_en.bmp", r.out);
    fixtures::expectGoldenShot(dir.file("Tovrels0003.bmp"), "sample_shop_deal_en.bmp", r.out);
}

}  // namespace
