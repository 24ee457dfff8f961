// The shop on the town screen: the shop menu closed by its toggle, bought items marked as taken in this
// visit, and the town screen's calls of the menus (the exit with a vehicle, credits).
#include <gtest/gtest.h>

#include "interface/aci_dialogue_bar.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_events.h"
#include "interface/aci_location.h"
#include "interface/aci_task_items.h"
#include "interface/aci_trade.h"
#include "interface/fnc_menu.h"
#include "interface/info_panel.h"
#include "interface/interface_state.h"
#include "interface/inv_matrix.h"
#include "menus/iscreen_events.h"
#include "menus/iscreen_records.h"
#include "universe/ekt_shop.h"
#include "universe/interface_lists.h"

namespace {

class AciTownScreen : public ::testing::Test {
protected:
    void SetUp() override {
        aciCurrentDispatcher = new actIntDispatcher;
        location = new aciLocationInfo;
        d().locations.link(location);
        d().curLocation = location;
        menu = new fncMenu;
        menu->type = 1;
        menu->visibleItems = 4;
        d().townMenus.link(menu);
        aciInstallTownScreenCalls();
    }
    void TearDown() override {
        for (ektActInt** l : {&aciShopItems, &aciShopCars, &aciGamerItems, &aciGamerCar, &aciPendingItems,
                              &aciOfferItems})
            ektFreeActIntList(*l);
        delete aciCurrentDispatcher;
        iscreen_calls = iScreenCalls{};
    }
    static actIntDispatcher& d() { return *aciCurrentDispatcher; }
    invItem* itemTemplate(int id, int cls, const char* name) {
        auto* t = new invItem;
        t->id = id;
        t->classType = cls;
        t->name = name;
        d().townItems.link(t);
        return t;
    }
    static ektActInt* record(ektActInt*& list, int code, int price, int sell) {
        ektActInt* r = ektNewActInt(code, price, sell, 0, 0);
        ektLink(list, r);
        return r;
    }
    aciLocationInfo* location = nullptr;
    fncMenu* menu = nullptr;
};

TEST_F(AciTownScreen, TheMenuToggleClosesAnOpenListAndLeavesModesWithoutAList) {
    const struct { int mode, after; bool open; } cases[] = {
        {5, 1, false}, {6, 2, false}, {7, 3, false},  // an open list closes, back to its base mode
        {0, 0, true}, {4, 4, true}, {8, 8, true}, {9, 9, true}, {10, 10, true},  // nothing happens
    };
    for (const auto& c : cases) {
        menu->flags |= FM_OPEN;
        aciShopMode = c.mode;
        aciTownScreenEvent(39);
        EXPECT_EQ(aciShopMode, c.after) << c.mode;
        EXPECT_EQ((menu->flags & FM_OPEN) != 0, c.open) << c.mode;
    }
}

TEST_F(AciTownScreen, ABoughtItemIsUnpaidAndTakenInThisVisit) {
    invItem* gun = itemTemplate(2, ACI_WEAPON, "Gun");
    gun->universeItem = record(aciShopItems, 2, 10, 5);
    aciShopMode = 1;
    aciShopEntry = gun;
    aciCash = 100;
    aciTownScreenEvent(36);
    ASSERT_NE(d().itemInHand, nullptr);
    EXPECT_EQ(d().itemInHand->flags & (INV_ITEM_UNPAID | aciItemTakenHere), INV_ITEM_UNPAID | aciItemTakenHere);
    EXPECT_EQ(aciCash, 100);
}

// "Deal" with an item in hand gives the item back and leaves the exchange open; with another list shown, or
// another vehicle chosen than the offered hold's, it does nothing: the offered hold is never taken unpaid.
TEST_F(AciTownScreen, TheExchangeEndsOnlyWithTheOfferedVehicleBought) {
    invItem* gun = itemTemplate(2, ACI_WEAPON, "Gun");
    gun->universeItem = record(aciShopItems, 2, 10, 5);
    auto* offered = new invMatrix(2, 2);
    offered->type = 4;
    offered->vehicle = record(aciShopCars, 4, 2700, 900);
    d().matrixTemplates.link(offered);
    ektActInt* own = record(aciGamerCar, 1, 1000, 250);
    d().secondMatrix = new invMatrix(2, 2);
    d().secondMatrix->type = 4;
    aciCash = 100;
    // A gun bought and still in hand when "Deal" is clicked.
    aciShopMode = 1;
    aciShopEntry = gun;
    aciTownScreenEvent(36);
    ASSERT_NE(d().itemInHand, nullptr);
    aciShopMode = 3;
    aciShopEntry = offered;
    aciGame.buyOrSellFinish();
    EXPECT_EQ(d().itemInHand, nullptr);
    EXPECT_NE(aciShopItems, nullptr);  // the gun's record is back on the shelf
    EXPECT_NE(d().secondMatrix, nullptr);
    EXPECT_EQ(aciGamerCar, own);
    EXPECT_EQ(aciCash, 100);
    // Goods shown, or a vehicle of another type chosen: nothing.
    auto* other = new invMatrix(2, 2);
    other->type = 5;
    d().matrixTemplates.link(other);
    for (const auto& [mode, entry] : {std::pair<int, aciElement*>{2, gun}, {7, other}}) {
        aciShopMode = mode;
        aciShopEntry = entry;
        aciGame.buyOrSellFinish();
        EXPECT_NE(d().secondMatrix, nullptr) << mode;
        EXPECT_EQ(aciGamerCar, own) << mode;
        EXPECT_EQ(aciCash, 100) << mode;
    }
}

TEST_F(AciTownScreen, TheShopModeIsTheMenusEventLine) {
    aciShopMode = 3;
    EXPECT_EQ(iscreen_event_line, 3);
    iscreen_event_line = 1;
    EXPECT_EQ(aciShopMode, 1);
}

TEST_F(AciTownScreen, TheTownExitNeedsAVehicleAndTheCreditsFollowTheShop) {
    ASSERT_NE(iscreen_calls.hasVehicle, nullptr);
    EXPECT_EQ(iscreen_calls.hasVehicle(), 0);
    d().curMatrix = new invMatrix(2, 2);
    EXPECT_EQ(iscreen_calls.hasVehicle(), 1);
    ASSERT_NE(iscreen_calls.canAfford, nullptr);
    invItem* gun = itemTemplate(2, ACI_WEAPON, "Gun");
    gun->universeItem = record(aciShopItems, 2, 300, 5);
    aciShopMode = 1;
    aciShopEntry = gun;
    aciCash = 299;
    EXPECT_EQ(iscreen_calls.canAfford(), 0);
    aciCash = 300;
    EXPECT_EQ(iscreen_calls.canAfford(), 1);
    // "exit_event" returns the shop to its base mode.
    aciShopMode = 10;
    iscreen_calls.resetShopMode();
    EXPECT_EQ(aciShopMode, 1);
}

TEST_F(AciTownScreen, ThePhrasePanelAndTheDialogueBarDrawIntoTheLocationScreensPicturesUntilTheExit) {
    // The location screen (offset 800 on its map) with two pictures: the phrase panel's and the bar's.
    iScrScreen screen;
    screen.screenOffs = 800;
    iScrObject panelObject, barObject;
    iScrBitmapElement panelPicture, barPicture;
    const struct { iScrObject* o; iScrBitmapElement* e; int x, y, w, h; } places[] = {
        {&panelObject, &panelPicture, 900, 500, 600, 60}, {&barObject, &barPicture, 910, 562, 580, 30}};
    for (const auto& p : places) {
        p.o->owner = &screen;
        p.o->x = static_cast<int16_t>(p.x);
        p.o->y = static_cast<int16_t>(p.y);
        p.o->sizeX = static_cast<int16_t>(p.w);
        p.o->sizeY = static_cast<int16_t>(p.h);
        p.e->owner = p.o;
        p.e->kind = ISCR_BITMAP;
        p.e->sizeX = static_cast<int16_t>(p.w);
        p.e->sizeY = static_cast<int16_t>(p.h);
    }
    location->objects[ACI_LOC_INFO_PANEL1 + 1] = &panelPicture;
    location->objects[ACI_LOC_DIALOGUE_BAR] = &barPicture;
    auto* panel = new InfoPanel;
    panel->id = 2;
    d().townInfoPanels.link(panel);
    d().dialogueBar = new aciDialogueBar;

    aciBindTownPanels();
    ASSERT_NE(panel->town, nullptr);
    EXPECT_EQ(panel->town->buffer.pixels, panelPicture.pixels.data());
    EXPECT_EQ(panelPicture.pixels.size(), 600u * 60u);
    EXPECT_EQ(panel->x, 100);
    const aciDialogueBar& bar = *d().dialogueBar;
    EXPECT_EQ(bar.element, &barPicture);
    EXPECT_EQ(barPicture.pixels.size(), 580u * 30u);
    EXPECT_EQ(bar.x, 110);
    EXPECT_EQ(bar.y, 562);
    EXPECT_EQ(bar.width, 580);
    EXPECT_EQ(bar.height, 30);

    aciUnbindTownPanels();
    EXPECT_EQ(panel->town, nullptr);
    EXPECT_EQ(bar.element, nullptr);
}

}  // namespace
