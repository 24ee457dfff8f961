// The shop: its starting mode, buying and returning an item, the affordability of a vehicle, selling excluded
// codes, the special records that stay, the selection walk, vehicle purchases and the cost texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interface/aci_dialogue.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_location.h"
#include "interface/aci_notice.h"
#include "interface/aci_operations.h"
#include "interface/aci_trade.h"
#include "interface/interface_state.h"
#include "interface/info_panel.h"
#include "interface/inv_matrix.h"
#include "universe/ekt_shop.h"
#include "universe/interface_lists.h"

namespace {

// Runs the shop's trading functions on global state: tests put templates into the dispatcher's
// town lists and ektActInt records into the universe lists, then call aciShopStart and
// aciInitShopItems to tie records to templates. A trade then moves a record between the shop's and
// the Gamer's lists, and the tests follow it by pointer, together with the cash, the item in hand
// and the selected template. A template whose universeItem or vehicle is null has nothing on the
// shelf. The fixture renews the dispatcher and empties the lists, but does not reset aciCash or
// aciShopMode, so a test sets those it depends on.
class AciTrade : public ::testing::Test {
protected:
    void SetUp() override {
        aciCurrentDispatcher = new actIntDispatcher;
        location = new aciLocationInfo;
        d().locations.link(location);
        d().curLocation = location;
    }
    void TearDown() override {
        // Records go before the dispatcher: freeing them also clears the pointers held by the
        // hold, the hand and the hold's vehicle, which are reached through it.
        for (ektActInt** l : {&aciShopItems, &aciShopCars, &aciGamerItems, &aciGamerCar, &aciPendingItems,
                              &aciOfferItems})
            ektFreeActIntList(*l);
        delete aciCurrentDispatcher;  // with its templates, hold and hand
    }
    static actIntDispatcher& d() { return *aciCurrentDispatcher; }
    // A town item template, read after the ones made before it.
    invItem* itemTemplate(int id, int cls) {
        auto* t = new invItem;
        t->id = id;
        t->classType = cls;
        t->name = "item";
        d().townItems.link(t);
        return t;
    }
    // Type and id get the same number, so a record whose code is that number finds this template.
    invMatrix* vehicleTemplate(int type, int flags = 0) {
        auto* m = new invMatrix(2, 2);
        m->type = type;
        m->id = type;
        m->flags = flags;
        for (invCell& c : m->cells)
            c.present = 1;
        d().townMatrices.link(m);
        return m;
    }
    // The list is taken by reference because the first record linked becomes its head; later ones
    // are appended. The price comes before the sale price.
    static ektActInt* record(ektActInt*& list, int code, int price, int sell) {
        ektActInt* r = ektNewActInt(code, price, sell, 0, 0);
        ektLink(list, r);
        return r;
    }
    // Compares addresses, not codes, so a copy of the record would not pass for the record itself.
    static bool inList(const ektActInt* head, const ektActInt* r) {
        for (; head; head = static_cast<const ektActInt*>(head->next))
            if (head == r)
                return true;
        return false;
    }
    static int count(const ektActInt* head) {
        int n = 0;
        for (; head; head = static_cast<const ektActInt*>(head->next))
            ++n;
        return n;
    }
    // Kept so that a test can change the exclusion table; the dispatcher holds the same object as
    // its current location.
    aciLocationInfo* location = nullptr;
};

TEST_F(AciTrade, AShopStartsWithItsVehiclesOrItsWeapons) {
    struct Case {
        const char* name;
        bool cars;
        int mode;
    } cases[] = {{"no vehicles for sale", false, 1}, {"a vehicle for sale", true, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops what an earlier case put on sale, so the mode depends on this case alone.
        ektFreeActIntList(aciShopCars);
        if (c.cars)
            record(aciShopCars, 2, 900, 400);
        aciShopStart();
        EXPECT_EQ(aciShopMode, c.mode);
    }
}

TEST_F(AciTrade, AnItemBoughtAndDroppedBackCostsNothingAndTheSameRecordReturnsToTheShelf) {
    invItem* gun = itemTemplate(7, ACI_WEAPON);
    ektActInt* r = record(aciShopItems, 7, 40, 20);
    aciCash = 100;
    aciShopStart();
    aciInitShopItems();
    ASSERT_EQ(aciShopMode, 1);
    ASSERT_EQ(aciShopEntry, gun);
    ASSERT_EQ(aciCanAfford(), 1);

    // Buying moves the record from the goods to the Gamer's list and puts an item in hand, but
    // takes no money yet: the unpaid flag marks the 40 as still owed.
    aciBuyOrSell();
    ASSERT_NE(d().itemInHand, nullptr);
    EXPECT_EQ(d().itemInHand->universeItem, r);
    EXPECT_TRUE(d().itemInHand->flags & INV_ITEM_UNPAID);
    EXPECT_TRUE(inList(aciGamerItems, r));
    EXPECT_EQ(aciShopItems, nullptr);
    EXPECT_EQ(gun->universeItem, nullptr);  // no second gun on the shelf
    EXPECT_EQ(aciCash, 100);

    // Because the item is still unpaid, giving it back undoes the purchase: the same record moves
    // back and the cash stays at 100, without the sale price of 20 being added.
    aciReturnHandItem();
    EXPECT_EQ(d().itemInHand, nullptr);
    EXPECT_EQ(aciCash, 100);
    EXPECT_EQ(aciShopItems, r);
    EXPECT_EQ(aciGamerItems, nullptr);
    EXPECT_EQ(gun->universeItem, r);
    EXPECT_EQ(aciShopEntry, gun);
    EXPECT_EQ(aciShopMode, 10);  // the shelf was empty while the gun was in hand
    EXPECT_EQ(aciNoticeLine, "");  // nothing was sold
}

// A paid gun taken from the hold and given back to the shop is sold: the cash grows by its sale price and the
// shop's panel says what it fetched.
TEST_F(AciTrade, AnItemOfTheHoldGivenBackIsSoldAndTheNoticeSaysWhatItFetched) {
    invItem* gun = itemTemplate(7, ACI_WEAPON);
    gun->name = "Spitter";
    ektActInt* r = record(aciGamerItems, 7, 300, 150);
    aciCash = 100;
    aciShopStart();
    aciInitShopItems();
    // The copy carries no unpaid flag and its record is already the Gamer's, so returning it
    // counts as a sale: 100 + 150 = 250. The purchase price of 300 plays no part.
    invItem* h = gun->copy();
    h->universeItem = r;
    d().itemInHand = h;
    aciReturnHandItem();
    EXPECT_EQ(d().itemInHand, nullptr);
    EXPECT_EQ(aciCash, 250);
    EXPECT_TRUE(inList(aciShopItems, r));
    EXPECT_EQ(aciNoticeName, "Spitter");
    EXPECT_EQ(aciNoticeLine, "Sold for 150 $");
}

// The universe frees the Gamer's records when the town is left; the hold's items, the hand and the hold's vehicle
// that pointed at them let go (a task done at the next arrival changes an item of the hold before that visit's
// records exist, and wrote its code through the freed record).
TEST_F(AciTrade, RecordsFreedByTheUniverseLeaveNoItemPointingAtThem) {
    // One record for each place that can point at one: the shop's template, the hand, an item in
    // the hold and the hold's vehicle. The first stays alive to show that only pointers to freed
    // records are cleared.
    invItem* gun = itemTemplate(7, ACI_WEAPON);
    ektActInt* kept = record(aciShopItems, 7, 300, 150);
    ektActInt* held = record(aciGamerItems, 7, 300, 150);
    ektActInt* carried = record(aciGamerItems, 7, 300, 150);
    ektActInt* car = record(aciGamerCar, 1, 800, 250);
    d().curMatrix = new invMatrix(2, 2);
    d().curMatrix->vehicle = car;
    invItem* inHold = gun->copy();
    inHold->universeItem = carried;
    d().curMatrix->items.link(inHold);
    invItem* h = gun->copy();
    h->universeItem = held;
    d().itemInHand = h;
    gun->universeItem = kept;
    ektFreeActIntList(aciGamerItems);
    ektFreeActIntList(aciGamerCar);
    EXPECT_EQ(inHold->universeItem, nullptr);
    EXPECT_EQ(h->universeItem, nullptr);
    EXPECT_EQ(d().curMatrix->vehicle, nullptr);
    EXPECT_EQ(gun->universeItem, kept);  // the shop's records live on
    // A change of the item now writes nowhere.
    EXPECT_EQ(aciChangeItemAt(7, 7, inHold->column, inHold->row), 1);
    d().curMatrix->items.unlink(inHold);
    delete inHold;
    // The hand is emptied before its item is deleted, so the dispatcher is not left with a pointer
    // to it at teardown.
    d().itemInHand = nullptr;
    delete h;
}

// The limit is cash plus trade-in: 300 + 250 = 550, so 550 can be paid and 551 cannot. A vehicle
// flagged IM_NOT_COMPLETE is refused even at a price of 10.
TEST_F(AciTrade, AVehicleIsAffordableWithTheTradeInCountedInAdvance) {
    struct Case {
        const char* name;
        int price;
        int flags;
        int affordable;
    } cases[] = {{"price 550", 550, 0, 1}, {"price 551", 551, 0, 0}, {"a broken vehicle", 10, IM_NOT_COMPLETE, 0}};
    d().curMatrix = new invMatrix(2, 2);
    ektActInt* old = record(aciGamerCar, 1, 800, 250);
    d().curMatrix->vehicle = old;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ektFreeActIntList(aciShopCars);
        // Unlinking moves the head on, which ends the loop, and must come before the delete so
        // that the list never holds a deleted template. With the old ones gone, the new template
        // is the only possible selection.
        while (aciElement* e = d().townMatrices.head) {
            d().townMatrices.unlink(e);
            delete e;
        }
        invMatrix* m = vehicleTemplate(4, c.flags);
        record(aciShopCars, 4, c.price, 100);
        aciCash = 300;
        aciShopStart();
        aciInitShopItems();
        ASSERT_EQ(aciShopEntry, m);
        EXPECT_EQ(aciTradeInValue(), 250);
        EXPECT_EQ(aciCanAfford(), c.affordable);
    }
}

// The records change sides: the bought one becomes the Gamer's only vehicle and the old one the
// shop's only goods. The cash falls by the full price, 600 - 550 = 50; the old vehicle's 250 is
// not added to it.
TEST_F(AciTrade, AVehiclePurchasePaysThePriceAndPutsTheOldVehicleOnSale) {
    invMatrix* oldTemplate = vehicleTemplate(1);
    invMatrix* newTemplate = vehicleTemplate(4);
    ektActInt* bought = record(aciShopCars, 4, 550, 100);
    ektActInt* old = record(aciGamerCar, 1, 800, 250);
    d().curMatrix = d().new_matrix(1, 1);
    d().curMatrix->vehicle = old;
    aciCash = 600;
    aciShopStart();
    aciInitShopItems();
    ASSERT_EQ(aciShopEntry, newTemplate);
    aciBuyOrSell();
    EXPECT_EQ(aciCash, 50);
    EXPECT_EQ(aciGamerCar, bought);
    EXPECT_EQ(count(aciGamerCar), 1);
    EXPECT_EQ(aciShopCars, old);
    EXPECT_EQ(count(aciShopCars), 1);
    // The shelf follows the records: template 1 now carries the old vehicle and template 4
    // nothing, so the selection moves to template 1.
    EXPECT_EQ(oldTemplate->vehicle, old);
    EXPECT_EQ(newTemplate->vehicle, nullptr);
    EXPECT_EQ(aciShopEntry, oldTemplate);
}

// The record reaches the goods in all three cases. Exclusion only keeps a paid item's record off
// its template; an unpaid item goes back to the shelf even if excluded, and brings no money.
TEST_F(AciTrade, ASoldItemOfAnExcludedCodeGoesToTheGoodsButNotTheShelf) {
    struct Case {
        const char* name;
        bool excluded;
        bool paid;
        bool onShelf;
        int cash;
    } cases[] = {{"paid, excluded", true, true, false, 35}, {"paid, not excluded", false, true, true, 35},
                 {"unpaid, excluded", true, false, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        while (aciElement* e = d().townItems.head) {
            d().townItems.unlink(e);
            delete e;
        }
        ektFreeActIntList(aciShopItems);
        invItem* t = itemTemplate(40, ACI_ITEM);
        // The table is indexed by item code and written in every case, so a setting from the case
        // before does not linger.
        location->exclude[40] = c.excluded;
        ektActInt* r = record(aciGamerItems, 40, 70, 35);
        invItem* it = t->copy();
        it->universeItem = r;
        if (!c.paid)
            it->flags |= INV_ITEM_UNPAID;
        aciCash = 0;
        // Sold directly, without passing through the hand. A paid item adds its sale price of 35
        // to an empty purse, an unpaid one adds 0.
        aciSellItem(it);
        EXPECT_TRUE(inList(aciShopItems, r));
        EXPECT_EQ(aciGamerItems, nullptr);
        EXPECT_EQ(t->universeItem, c.onShelf ? r : nullptr);
        EXPECT_EQ(aciCash, c.cash);
    }
}

// The codes sit on both sides of each change: 37 and 43 stay but 36 and 44 go, 46 and 55 stay but
// 45 and 56 go, 65 and 70 stay but 64 and 71 go.
TEST_F(AciTrade, OnlyTheSpecialCodesStayInTheGoods) {
    struct Case {
        int code;
        bool stays;
    } cases[] = {{36, false}, {37, true}, {43, true}, {44, false}, {45, false}, {46, true}, {55, true},
                 {56, false}, {64, false}, {65, true}, {70, true}, {71, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ektFreeActIntList(aciShopItems);
        // An ordinary record that must survive, so the count is 2 when the special one stays and 1
        // when it is freed.
        record(aciShopItems, 1, 1, 1);
        ektActInt* r = record(aciShopItems, c.code, 1, 1);
        aciFreeSpecialRecord(r);
        EXPECT_EQ(count(aciShopItems), c.stays ? 2 : 1);
        // The record may be freed by now; inList only compares its address and does not read
        // through it.
        EXPECT_EQ(inList(aciShopItems, r), c.stays);
    }
}

TEST_F(AciTrade, TheWalkStepsOverWhatDoesNotMatchAndKeepsALoneMatch) {
    // Templates read in the order 1, 2, 3 (class 1, class 0, class 1); only those with a record match.
    invItem* a = itemTemplate(1, ACI_WEAPON);
    // Code 2 is on sale in every case of the table, so it is its class, not a missing record, that
    // makes the walk pass it by.
    itemTemplate(2, ACI_ITEM);
    invItem* c = itemTemplate(3, ACI_WEAPON);
    // The newest template is at the list's head, so the order is 3, 2, 1. From 1, next runs off
    // the end and wraps to 3, while previous meets 2, skips it and reaches 3. With a single match
    // the walk goes full circle and ends where it began.
    struct Case {
        const char* name;
        std::vector<int> onSale;
        bool next;
        invItem* from;
        invItem* expected;
    } cases[] = {
        {"one match, next", {1, 2}, true, a, a},
        {"one match, previous", {1, 2}, false, a, a},
        {"next wraps from the first read to the last", {1, 2, 3}, true, a, c},
        {"previous steps to a later one over class 0", {1, 2, 3}, false, a, c},
        {"the start lost its record", {2, 3}, true, a, c},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ektFreeActIntList(aciShopItems);
        for (int code : k.onSale)
            record(aciShopItems, code, 5, 1);
        aciShopStart();
        aciInitShopItems();
        // Set after aciInitShopItems, which makes a selection of its own, so that the walk starts
        // from the template and mode this case asks for.
        aciShopEntry = k.from;
        aciShopMode = 1;
        if (k.next)
            aciShopNext();
        else
            aciShopPrev();
        EXPECT_EQ(aciShopEntry, k.expected);
    }
    // Nothing matches any more: the selection is lost and the shop shows the empty clip.
    ektFreeActIntList(aciShopItems);
    // Run again on the empty goods so that no template carries a record when the walk begins.
    aciInitShopItems();
    aciShopEntry = a;
    aciShopMode = 1;
    aciShopNext();
    EXPECT_EQ(aciShopEntry, nullptr);
    EXPECT_EQ(aciShopMode, 4);
    EXPECT_STREQ(aciShopVideoName, "resource/video/empty.avi");
}

// The second argument picks the amount: 0 shows the price, 1 the sale price. A null record gives a
// fixed text instead of being read.
TEST_F(AciTrade, TheCostTextShowsThePriceOrTheSalePrice) {
    ektActInt r;
    r.price = 120;
    r.sellPrice = 45;
    EXPECT_STREQ(aciCostText(&r, 0), "Cost: 120 $");
    EXPECT_STREQ(aciCostText(&r, 1), "Cost: 45 $");
    EXPECT_STREQ(aciCostText(static_cast<const ektActInt*>(nullptr), 0), "Cost: UNDEFINED");
}

TEST_F(AciTrade, TheVehicleHoverTextAndTheOfferedVehiclesPriceAgainstCashAndTradeIn) {
    // Inserting each line at the front turns the newest-first list back into reading order.
    auto texts = [](const InfoPanel& p) {
        std::vector<std::string> out;  // in the order added: the newest line is the list's head
        for (aciElement* e = p.lines.head; e; e = e->next)
            out.insert(out.begin(), static_cast<InfoPanelLine*>(e)->text);
        return out;
    };
    InfoPanel panel;
    // This line must be gone after the first hover: the text replaces the panel's lines rather
    // than adding to them.
    panel.add_line("old");
    d().curMatrix = new invMatrix(2, 2);
    d().curMatrix->name = "Trike";
    d().curMatrix->vehicle = record(aciGamerCar, 1, 800, 250);
    // No cars on sale: the name alone; with cars on sale its selling cost too.
    aciCarHoverText(&panel, d().curMatrix);
    EXPECT_EQ(texts(panel), (std::vector<std::string>{"Trike"}));
    EXPECT_TRUE(panel.flags & IP_REDRAW);
    record(aciShopCars, 4, 500, 100);
    aciCarHoverText(&panel, d().curMatrix);
    EXPECT_EQ(texts(panel), (std::vector<std::string>{"Trike", "Cost: 250 $"}));

    // The offered vehicle against 300 in cash and 250 for the old one.
    EXPECT_EQ(aciExchangeTooDear(), -1);  // nothing offered
    invMatrix offered(2, 2);
    ektActInt car;
    offered.vehicle = &car;
    d().secondMatrix = &offered;
    aciCash = 300;
    // The old vehicle's 250 counts on top of the cash: 300 + 250 = 550 is just enough, 551 is too
    // dear by 1. The result has three values, -1 being kept for no offer.
    const struct {
        int price, tooDear;
    } cases[] = {{550, 0}, {551, 1}, {10, 0}};
    for (const auto& c : cases) {
        car.price = c.price;
        EXPECT_EQ(aciExchangeTooDear(), c.tooDear) << c.price;
    }
    // The offered vehicle and its record are locals, so both links are cut before they go out of
    // scope and the dispatcher is torn down.
    d().secondMatrix = nullptr;
    offered.vehicle = nullptr;
}

TEST_F(AciTrade, AConstructorRebuildsAShopVehicleIntoItsTarget) {
    invMatrix* source = vehicleTemplate(5);
    invMatrix* target = vehicleTemplate(9);
    invItem* kit = itemTemplate(47, ACI_ITEM);
    // The test uses the first and third numbers: a vehicle of code 5 is turned into one of code 9.
    // No template here has type 6 or 10.
    kit->partData = {5, 6, 9, 10};
    ektActInt* car = record(aciShopCars, 5, 900, 300);
    ektActInt* kitRecord = record(aciGamerItems, 47, 10, 5);
    invItem* h = kit->copy();
    h->universeItem = kitRecord;
    d().hold(h);
    aciCash = 7;
    aciShopStart();
    aciInitShopItems();
    // Affordable with 7 in cash although the vehicle costs 900, because the kit in hand is to be
    // used on it and nothing is bought.
    EXPECT_EQ(aciCanAfford(), 1);
    // With the kit in hand and a matching vehicle selected, the return rebuilds instead of
    // selling: the kit's record leaves the Gamer's list and its sale price of 5 is not paid out.
    aciReturnHandItem();
    EXPECT_EQ(d().itemInHand, nullptr);
    EXPECT_EQ(aciShopMode, 8);
    // The same record is kept and only its code changes from 5 to 9, so it moves from the source
    // template to the target and the selection goes with it.
    EXPECT_EQ(car->code, 9);
    EXPECT_EQ(target->vehicle, car);
    EXPECT_EQ(source->vehicle, nullptr);
    EXPECT_EQ(aciShopEntry, target);
    EXPECT_EQ(aciGamerItems, nullptr);
    EXPECT_EQ(aciCash, 7);
}

// The price tells where the record came from: 700 is the one that was on sale, 1 a newly made one.
// Either way the old vehicle goes to the shop and the cash stays at 50.
TEST_F(AciTrade, AFreeVehicleComesFromTheGiftTemplatesRecordOrANewOne) {
    struct Case {
        const char* name;
        bool onSale;
        int price;
    } cases[] = {{"the gift vehicle on sale", true, 700}, {"none on sale: a new record for 1", false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (ektActInt** l : {&aciShopCars, &aciGamerCar})
            ektFreeActIntList(*l);
        while (aciElement* e = d().townMatrices.head) {
            d().townMatrices.unlink(e);
            delete e;
        }
        invMatrix* own = vehicleTemplate(1);
        // The gift is found by its IM_RAFFA flag; no test call names type 3.
        invMatrix* gift = vehicleTemplate(3, IM_RAFFA);
        ektActInt* old = record(aciGamerCar, 1, 800, 250);
        if (c.onSale)
            record(aciShopCars, 3, 700, 300);
        // The second case still has the vehicle given by the first, which is freed before a new
        // one of type 1 takes its place.
        if (d().curMatrix)
            d().free_matrix(d().curMatrix);
        d().curMatrix = d().new_matrix(1, 1);
        aciShopStart();
        aciInitShopItems();
        // aciInitShopItems ties the hold's vehicle to the Gamer's record; the exchange needs that
        // tie to know which record to put on sale.
        ASSERT_EQ(d().curMatrix->vehicle, old);
        aciCash = 50;
        aciTakeFreeCar();
        ASSERT_NE(aciGamerCar, nullptr);
        EXPECT_EQ(count(aciGamerCar), 1);
        EXPECT_EQ(aciGamerCar->code, 3);
        EXPECT_EQ(aciGamerCar->price, c.price);
        ASSERT_NE(d().curMatrix, nullptr);
        EXPECT_EQ(d().curMatrix->type, 3);
        EXPECT_EQ(d().curMatrix->vehicle, aciGamerCar);
        EXPECT_EQ(gift->vehicle, nullptr);
        EXPECT_EQ(own->vehicle, old);
        EXPECT_EQ(aciShopCars, old);
        EXPECT_EQ(count(aciShopCars), 1);
        EXPECT_EQ(aciCash, 50);
    }
}

// Record 61 moves to the Gamer's list and into the hand. Record 62 is dropped with the rest of the
// list, and so does not turn up among the Gamer's items.
TEST_F(AciTrade, ThePendingItemsHandOverTheFirstAndEmptyTheList) {
    itemTemplate(61, ACI_ITEM);
    ektActInt* first = record(aciPendingItems, 61, 1, 1);
    record(aciPendingItems, 62, 1, 1);
    aciTakePendingItem();
    ASSERT_NE(d().itemInHand, nullptr);
    EXPECT_EQ(d().itemInHand->universeItem, first);
    EXPECT_EQ(aciGamerItems, first);
    EXPECT_EQ(count(aciGamerItems), 1);
    EXPECT_EQ(aciPendingItems, nullptr);
}

TEST_F(AciTrade, TakingTheOfferedItem68SilencesTheTownDialogue) {
    struct Case {
        int code;
        int gift;
    };
    for (const Case& c : {Case{61, 0}, Case{68, 1}}) {
        aciDialogueGiftFlag = 0;
        itemTemplate(c.code, ACI_ITEM);
        ektActInt* r = record(aciOfferItems, c.code, 1, 1);
        aciTakeOfferedItem(c.code);
        ASSERT_NE(d().itemInHand, nullptr) << c.code;
        // The hand is not emptied between the cases, so this check also proves that the second
        // item replaced the first.
        EXPECT_EQ(d().itemInHand->universeItem, r);
        EXPECT_EQ(aciDialogueGiftFlag, c.gift) << c.code;
    }
    // No offered record of the code: nothing is taken and the flag stays.
    aciDialogueGiftFlag = 0;
    // The loop has already taken the only record of code 68, so this call finds none.
    aciTakeOfferedItem(68);
    EXPECT_EQ(aciDialogueGiftFlag, 0);
}

// Exact cells are matched first. Taking records by code alone could give the first one, at (0, 0),
// to the item at (1, 1), which has its own. The item at (4, 0) gets what is left, and that
// record's cell is rewritten to (4, 0).
TEST_F(AciTrade, AHoldItemTakesARecordOfItsCodeAtItsOwnCellOrTheFirstOneLeft) {
    itemTemplate(65, ACI_ITEM);
    d().curMatrix = new invMatrix(6, 2);
    // The cells have to be present for the items to be placed in them.
    for (invCell& c : d().curMatrix->cells)
        c.present = 1;
    ASSERT_TRUE(d().curMatrix->put(4, 0, d().get_town_item(65)->copy(), 0));
    ASSERT_TRUE(d().curMatrix->put(1, 1, d().get_town_item(65)->copy(), 0));
    ektActInt* elsewhere = record(aciGamerItems, 65, 5, 1);
    elsewhere->ui[0] = elsewhere->ui[1] = 0;
    ektActInt* exact = record(aciGamerItems, 65, 5, 1);
    exact->ui[0] = exact->ui[1] = 1;
    aciInitShopItems();
    EXPECT_EQ(d().curMatrix->cell(1, 1)->item->universeItem, exact);
    EXPECT_EQ(d().curMatrix->cell(4, 0)->item->universeItem, elsewhere);
    EXPECT_EQ(elsewhere->ui[0], 4);
    EXPECT_EQ(elsewhere->ui[1], 0);
}

}  // namespace
