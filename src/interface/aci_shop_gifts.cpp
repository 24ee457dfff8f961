// The town's gifts (a free vehicle, offered, pending and story items) and the shop's interface events.
#include <cstdio>

#include "interface/aci_dialogue.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_events.h"
#include "interface/aci_operations.h"
#include "interface/aci_trade.h"
#include "interface/aci_trade_shared.h"
#include "interface/inv_matrix.h"
#include "lib/zurur/xerrh.h"
#include "universe/ekt_quant.h"
#include "universe/ekt_shop.h"
#include "universe/interface_lists.h"

namespace {

// The story item that the town's scenes hand out.
constexpr int storyItem = 45;
// The offered item whose taking silences the town dialogue.
constexpr int giftCode = 68;

// An item already in hand goes back to the shop first.
void emptyHand(actIntDispatcher* d) {
    if (invItem* old = d->itemInHand) {
        d->let_go();
        aciSellItem(old);
    }
}

// A new item from the town template of the record's code goes into the hand with the record, which moves from
// `from` to the player's goods. False when the town has no such template.
bool handOver(actIntDispatcher* d, ektActInt*& from, ektActInt* r) {
    invItem* t = d->get_town_item(r->code);
    if (!t)
        return false;
    emptyHand(d);
    invItem* h = t->copy();
    ektUnlink(from, r);
    ektLink(aciGamerItems, r);
    r->ui[0] = r->ui[1] = -1;
    h->universeItem = r;
    h->column = h->row = -1;
    d->hold(h);
    return true;
}

// Puts item 45 into the hold; the newest item of the hold gets a new record of the player's goods.
invItem* putStoryItem(actIntDispatcher* d) {
    if (!aciPutItem(storyItem, -1, -1) || !d->curMatrix || !d->curMatrix->items.head)
        xtErrorLog.abort("aciPutItem() failed...", 1, -1);
    auto* it = static_cast<invItem*>(d->curMatrix->items.head);
    ektActInt* r = ektNewActInt(storyItem, 0, 0, 0, 0);
    ektLink(aciGamerItems, r);
    it->universeItem = r;
    return it;
}

}  // namespace

void aciTakeFreeCar() {
    actIntDispatcher* d = aciCurrentDispatcher;
    if (!d)
        return;
    if (d->curMatrix) {
        aciReturnAllItems();
        d->free_matrix(d->curMatrix);
        d->curMatrix = nullptr;
    }
    while (ektActInt* old = aciGamerCar) {
        ektUnlink(aciGamerCar, old);
        if (invMatrix* t = aciVehicleTemplate(old->code); t && !t->vehicle)
            t->vehicle = old;
        ektLink(aciShopCars, old);
    }
    invMatrix* giver = nullptr;
    invMatrix* firstRaffa = nullptr;
    for (aciElement* e = d->townMatrices.head; e; e = e->next) {
        auto* m = static_cast<invMatrix*>(e);
        if (!(m->flags & IM_RAFFA))
            continue;
        firstRaffa = m;
        if (!giver && m->vehicle)
            giver = m;
    }
    if (!firstRaffa)
        xtErrorLog.abort("Free mechos not found...", 1, -1);
    ektActInt* car = nullptr;
    if (giver) {
        if (aciShopEntry == giver)
            aciShopPrev();
        car = static_cast<ektActInt*>(giver->vehicle);
        ektUnlink(aciShopCars, car);
    } else {
        giver = firstRaffa;
        if (aciShopEntry == giver)
            aciShopPrev();
        car = ektNewActInt(giver->type, 1, 1, 0, 0);
    }
    ektLink(aciGamerCar, car);
    giver->vehicle = aciFirstRecordOf(aciShopCars, giver->type);
    d->curMatrix = d->new_matrix(giver->type, 1);
    if (d->curMatrix) {
        d->curMatrix->vehicle = car;
        d->curMatrix->mark_redraw();
    }
}

void aciTakeOfferedItem(int code) {
    actIntDispatcher* d = aciCurrentDispatcher;
    ektActInt* r = aciFirstRecordOf(aciOfferItems, code);
    if (d && r) {
        if (code == giftCode)
            aciDialogueGiftFlag = 1;
        handOver(d, aciOfferItems, r);
    }
}

void aciTakePendingItem() {
    actIntDispatcher* d = aciCurrentDispatcher;
    if (!d || !aciPendingItems)
        return;
    handOver(d, aciPendingItems, aciPendingItems);
    ektFreeActIntList(aciPendingItems);
}

void aciGiveItem45() {
    actIntDispatcher* d = aciCurrentDispatcher;
    if (!d)
        return;
    emptyHand(d);
    invItem* it = putStoryItem(d);
    d->curMatrix->remove(it, 1);
    auto* r = static_cast<ektActInt*>(it->universeItem);
    r->ui[0] = r->ui[1] = -1;
    it->column = it->row = -1;
    d->hold(it);
}

void aciPutItem45() {
    actIntDispatcher* d = aciCurrentDispatcher;
    if (!d || !d->curMatrix)
        return;
    invItem* it = putStoryItem(d);
    auto* r = static_cast<ektActInt*>(it->universeItem);
    r->ui[0] = it->column;
    r->ui[1] = it->row;
    d->curMatrix->mark_redraw();
}

void aciShopEvent(int code) {
    switch (code) {
    case ACI_EVENT_SHOP_PREV: aciShopPrev(); break;
    case ACI_EVENT_SHOP_NEXT: aciShopNext(); break;
    case ACI_EVENT_SHOP_FIRST: aciShopFirst(); break;
    case ACI_EVENT_BUY_OR_SELL: aciBuyOrSell(); break;
    case ACI_EVENT_TAKE_PENDING_ITEM: aciTakePendingItem(); break;
    case ACI_EVENT_RETURN_HAND_ITEM: aciReturnHandItem(); break;
    case ACI_EVENT_SHOP_TOGGLE_PICTURE: aciShopTogglePicture(); break;
    case ACI_EVENT_GIVE_ITEM45: aciGiveItem45(); break;
    case ACI_EVENT_SHOP_RESET: aciShopReset(); break;
    default: break;  // 39, 40 (the shop menu) and 55 (the list buttons) belong to the town screens
    }
}

void aciInstallTradeCalls() {
    aciGame.shopEvent = aciShopEvent;
    aciGame.canPayHandItem = aciCanPayHandItem;
    aciGame.payForHandItem = [] {
        if (aciCurrentDispatcher)
            aciPayForHandItem(aciCurrentDispatcher->itemInHand);
    };
    aciGame.shopSelectCode = aciShopSelectCode;
    aciGame.moveAllToExchange = aciMoveAllToExchange;
    aciGame.costLine = [](const invItem* item, char* out, int size) {
        // Without a trade cycle left in the town no cost is shown.
        if (!item || !item->universeItem || size <= 0 || ektBunchFinished())
            return 0;
        std::snprintf(out, static_cast<size_t>(size), "%s", aciCostText(item, 1));
        return 1;
    };
}
