// Buying, selling and returning items and vehicles, constructor items, prices and the cash.
#include <cstdio>
#include <string>
#include <vector>

#include "core/sound_effects.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_events.h"
#include "interface/aci_item_info.h"
#include "interface/aci_notice.h"
#include "interface/aci_scheme.h"
#include "interface/aci_task_items.h"
#include "interface/aci_trade.h"
#include "interface/info_panel.h"
#include "interface/aci_trade_shared.h"
#include "interface/aci_texts.h"
#include "interface/inv_matrix.h"
#include "lib/zurur/xerrh.h"
#include "menus/iscreen_mouse.h"
#include "universe/ekt_quant.h"
#include "universe/ekt_values.h"
#include "universe/interface_lists.h"

namespace {

// Moves goods between the shop and the player by relinking their records, and keeps the cash in
// step. The lists hold the records while shop templates and held items point at them, so list and
// pointer have to change together. Buying an item puts an unpaid copy in the hand;
// aciPayForHandItem takes its price later, and aciReturnHandItem puts it back, sells it or builds
// a vehicle from it. A vehicle's price is taken at once in aciBuyOrSell. The cost texts and the
// affordability tests read the same records.
bool inList(const ektActInt* head, const ektActInt* r) {
    for (; head; head = ektNext(head))
        if (head == r)
            return true;
    return false;
}

// Null when the item or template has no record, which for a template means nothing of its kind is
// on sale.
ektActInt* recordOf(const invItem* it) { return static_cast<ektActInt*>(it->universeItem); }
ektActInt* recordOf(const invMatrix* m) { return static_cast<ektActInt*>(m->vehicle); }

// The constructor step of a returned item with part data; false when no source vehicle is on sale.
bool construct(actIntDispatcher* d, invItem* h) {
    // The first two values are source vehicle types and the next two the types they turn into,
    // pairwise. Fewer than four values, or a finished bunch, means no construction.
    const std::vector<int32_t>& p = h->partData;
    if (p.size() < 4 || ektBunchFinished())
        return false;
    int i = -1;
    for (aciElement* e = d->townMatrices.head; e; e = e->next) {
        const auto* m = static_cast<const invMatrix*>(e);
        if (!m->vehicle)
            continue;
        // A later template in the list overrides an earlier match. With part data 4, 5, 6, 7 and
        // type 5 on sale, i becomes 1, so vehicle 5 turns into vehicle 7.
        if (m->type == p[1])
            i = 1;
        else if (m->type == p[0])
            i = 0;
    }
    if (i == -1)
        return false;
    invMatrix* source = aciVehicleTemplate(p[i]);
    invMatrix* target = aciVehicleTemplate(p[i + 2]);
    if (!source || !target)
        xtErrorLog.abort("Bad constructor mechos ID...", 1, -1);
    // A template points at one record, so a target already on sale would lose its own.
    if (target->vehicle)
        xtErrorLog.abort("Duplicate constructor mechos...", 1, -1);
    ektActInt* car = recordOf(source);
    // The vehicle's record is kept and changes type; it stays in its list while the source
    // template gives it up to the target.
    car->code = target->type;
    target->vehicle = car;
    source->vehicle = nullptr;
    aciShopEntry = target;
    aciSelectedCarType = target->type;
    if (ektActInt* r = recordOf(h)) {
        // The record has to leave the player's list before it is deleted, or the list would keep a
        // dangling link.
        if (inList(aciGamerItems, r))
            ektUnlink(aciGamerItems, r);
        delete r;
    }
    h->universeItem = nullptr;
    soundPlay(target->flags & IM_NOT_COMPLETE ? SOUND_REVIVE : SOUND_REVIVE2, 0, 0);
    aciShopMode = 8;
    // The hand lets go before the item is freed, so it does not keep a pointer to it.
    d->let_go();
    d->free_item(h);
    return true;
}

// Shared by the three aciCostText forms, so a caller that needs two texts at once has to copy the
// first.
char costBuffer[64];

}  // namespace

const char* aciCostText(const ektActInt* record, int selling) {
    if (!record)
        std::snprintf(costBuffer, sizeof costBuffer, "%s", aciText(ACI_TEXT_COST_UNDEFINED));
    else
        std::snprintf(costBuffer, sizeof costBuffer, "%s%d $", aciText(ACI_TEXT_COST),
                      selling ? record->sellPrice : record->price);
    return costBuffer;
}
const char* aciCostText(const invItem* item, int selling) { return aciCostText(item ? recordOf(item) : nullptr, selling); }
const char* aciCostText(const invMatrix* vehicle, int selling) {
    return aciCostText(vehicle ? recordOf(vehicle) : nullptr, selling);
}

void aciCarHoverText(InfoPanel* panel, const invMatrix* vehicle) {
    if (!panel || !vehicle)
        return;
    panel->clear();
    panel->add_line(vehicle->name.c_str(), -1, aciSchemeByte(2));
    if (!ektBunchFinished() && aciShopCars)
        panel->add_line(aciCostText(vehicle, 1));
    panel->mark_redraw();
}

int aciExchangeTooDear() {
    const actIntDispatcher* d = aciCurrentDispatcher;
    const ektActInt* car = d && d->secondMatrix ? recordOf(d->secondMatrix) : nullptr;
    if (!car)
        return -1;
    // The sum is made in 64 bits so that large amounts do not overflow. With 300 in cash and a
    // trade-in of 500, a price of 800 gives 0 and 801 gives 1.
    return car->price > int64_t{aciCash} + aciTradeInValue() ? 1 : 0;
}

int aciTradeInValue() {
    const actIntDispatcher* d = aciCurrentDispatcher;
    if (!d || !d->curMatrix)
        return 0;
    const ektActInt* car = recordOf(d->curMatrix);
    // No current vehicle is a normal case worth 0, but a current vehicle without a record is an
    // inconsistent state and aborts.
    if (!car)
        xtErrorLog.abort("Bad CurMatrix...", 1, -1);
    return car->sellPrice;
}

int aciCanAfford() {
    const actIntDispatcher* d = aciCurrentDispatcher;
    const auto* vehicle = dynamic_cast<const invMatrix*>(aciShopEntry);
    // Tested before the hand, so an incomplete vehicle in the vehicle lists gives 0 even while an
    // item is held.
    if ((aciShopMode == 3 || aciShopMode == 7) && vehicle && (vehicle->flags & IM_NOT_COMPLETE))
        return 0;
    if (d && d->itemInHand) {
        // With an item in hand the question is whether it can be given back: part data always
        // allows it, otherwise the record needs a selling price other than zero.
        if (!d->itemInHand->partData.empty())
            return 1;
        const ektActInt* r = recordOf(d->itemInHand);
        return r && r->sellPrice != 0;
    }
    if (aciShopMode == 4)
        return 0;
    if (aciShopMode == 3 || aciShopMode == 7) {
        const ektActInt* car = vehicle ? recordOf(vehicle) : nullptr;
        return car && int64_t{aciCash} + aciTradeInValue() >= car->price;
    }
    // A vehicle selected in another mode, such as 8, fails this cast and gives 0.
    const auto* t = dynamic_cast<const invItem*>(aciShopEntry);
    const ektActInt* r = t ? recordOf(t) : nullptr;
    return r && aciCash >= r->price;
}

int aciCanPayHandItem() {
    const actIntDispatcher* d = aciCurrentDispatcher;
    const ektActInt* r = d && d->itemInHand ? recordOf(d->itemInHand) : nullptr;
    return r && aciCash >= r->price;
}

// Does not test the cash; aciCanPayHandItem holds that test. The unpaid mark is removed even from
// an item without a record.
void aciPayForHandItem(invItem* item) {
    if (!item)
        return;
    if (const ektActInt* r = recordOf(item)) {
        aciCash -= r->price;
        aciShowNotice(item->name.c_str(), aciBoughtLine(r->price).c_str());
    }
    item->flags &= ~INV_ITEM_UNPAID;
}

void aciSellItem(invItem* item) {
    actIntDispatcher* d = aciCurrentDispatcher;
    ektActInt* r = recordOf(item);
    // The item's record must be in the player's list, which also rules out selling the same record
    // twice.
    if (!r || !inList(aciGamerItems, r))
        xtErrorLog.abort("Bad sell item...", 1, -1);
    invItem* t = d ? d->get_town_item(item->id) : nullptr;
    ektUnlink(aciGamerItems, r);
    ektLink(aciShopItems, r);
    const bool paid = !(item->flags & INV_ITEM_UNPAID);
    if (paid)
        ektApplyActIntItem(r);
    // The template takes the record if it has none. A paid item with an excluded code is not put
    // on show again, while an unpaid one returns to its place.
    if (t && !t->universeItem && (!aciExcludedCode(item->id) || !paid))
        t->universeItem = r;
    if (paid)
        aciCash += r->sellPrice;
    // The record now belongs to the shop's list, so the item gives it up before being freed.
    item->universeItem = nullptr;
    if (d)
        d->free_item(item);
    else
        delete item;
}

void aciSellCar(invMatrix* matrix) {
    actIntDispatcher* d = aciCurrentDispatcher;
    const ektActInt* car = matrix ? recordOf(matrix) : nullptr;
    if (!car || !d)
        xtErrorLog.abort("Bad sell mechos...", 1, -1);
    // Each item is taken out before aciSellItem frees it, and taking the head each time lets the
    // loop end on an empty matrix.
    while (matrix->items.head) {
        auto* it = static_cast<invItem*>(matrix->items.head);
        matrix->remove(it, 1);
        aciSellItem(it);
    }
    // Just the cash changes here; the vehicle's record is moved to the shop by aciBuyOrSell.
    aciCash += car->sellPrice;
}

void aciReturnAllItems() {
    actIntDispatcher* d = aciCurrentDispatcher;
    if (!d || !d->curMatrix)
        return;
    if (!recordOf(d->curMatrix))
        xtErrorLog.abort("Bad sell mechos...", 1, -1);
    while (d->curMatrix->items.head) {
        auto* it = static_cast<invItem*>(d->curMatrix->items.head);
        d->curMatrix->remove(it, 1);
        // Marking the item unpaid makes aciSellItem put it back without raising the cash or
        // applying it to the universe.
        it->flags |= INV_ITEM_UNPAID;
        aciSellItem(it);
    }
    d->curMatrix->mark_redraw();
}

void aciFreeSpecialRecord(ektActInt* record) {
    if (!record)
        return;
    const int c = record->code;
    if ((c >= 37 && c <= 43) || (c >= 46 && c <= 55) || (c >= 65 && c <= 70))
        return;
    // The record is unlinked before the delete if it is still among the shop's goods, where
    // aciSellItem puts it.
    if (inList(aciShopItems, record))
        ektUnlink(aciShopItems, record);
    delete record;
}

void aciBuyOrSell() {
    actIntDispatcher* d = aciCurrentDispatcher;
    if (!d)
        return;
    if (d->itemInHand) {
        aciReturnHandItem();
        return;
    }
    if (!aciShopEntry)
        return;
    if (aciShopMode == 3 || aciShopMode == 7) {
        auto* bought = dynamic_cast<invMatrix*>(aciShopEntry);
        ektActInt* car = bought ? recordOf(bought) : nullptr;
        if (!car || !inList(aciShopCars, car))
            xtErrorLog.abort("Bad shop item...", 1, -1);
        // The bought record leaves the shop first and joins the player last, after the old vehicle
        // has gone the other way.
        ektUnlink(aciShopCars, car);
        if (d->curMatrix) {
            if (ektActInt* old = aciGamerCar) {
                ektUnlink(aciGamerCar, old);
                ektLink(aciShopCars, old);
                if (invMatrix* t = aciVehicleTemplate(d->curMatrix->type)) {
                    if (!t->vehicle)
                        t->vehicle = old;
                    // The selection moves to the traded-in vehicle, which is now on sale.
                    aciShopEntry = t;
                    aciSelectedCarType = t->type;
                }
            }
        } else {
            // There is no trade-in to select, so the selection steps back from the vehicle being
            // bought.
            aciShopPrev();
        }
        // A record left without a vehicle goes back to the shop rather than being lost.
        while (ektActInt* left = aciGamerCar) {
            ektUnlink(aciGamerCar, left);
            ektLink(aciShopCars, left);
        }
        // Has to follow the loop above, which would otherwise send the new vehicle back to the
        // shop as well.
        ektLink(aciGamerCar, car);
        // The full price is taken; the old vehicle's value is credited by aciSellCar.
        aciCash -= car->price;
        // The template moves on to another record of the same type, or to null when that was the
        // last one. The bought record has already left the list, so it cannot be found again.
        bought->vehicle = aciFirstRecordOf(aciShopCars, bought->type);
    } else {
        auto* t = dynamic_cast<invItem*>(aciShopEntry);
        if (!t)
            return;
        ektActInt* r = recordOf(t);
        if (!r || !inList(aciShopItems, r))
            xtErrorLog.abort("Null ektDataPtr...", 1, -1);
        // The hand gets a copy, because the template stays in the shop to show the next record of
        // its kind.
        invItem* h = t->copy();
        ektUnlink(aciShopItems, r);
        ektLink(aciGamerItems, r);
        h->universeItem = r;
        h->flags |= INV_ITEM_UNPAID | aciItemTakenHere;
        // A held item lies in no cell, and -1 says so in both the item and its record.
        h->column = h->row = -1;
        r->ui[0] = r->ui[1] = -1;
        d->hold(h);
        d->flags |= ACI_ITEM_IN_HAND;
        if (InfoPanel* p = aciHandInfoPanel()) {
            aciItemInfo(p, h, 2, 1);
            p->mark_redraw();
        }
        // An excluded code is not offered again even if more records exist; a template left empty
        // makes the selection step back.
        t->universeItem = aciExcludedCode(t->id) ? nullptr : aciFirstRecordOf(aciShopItems, t->id);
        if (!t->universeItem)
            aciShopPrev();
    }
    aciShopRefresh();
    // The open menu still lists the goods from before the purchase, so it is rebuilt once the
    // selection is settled.
    if (aciShopMode >= 5 && aciShopMode <= 7)
        aciShopMenuFill();
}

void aciReturnHandItem() {
    actIntDispatcher* d = aciCurrentDispatcher;
    if (!d || !d->itemInHand)
        return;
    invItem* h = d->itemInHand;
    std::string soldName;
    int soldFor = -1;
    // Construction is tried first. When it succeeds the item is already freed, so nothing below
    // may touch it.
    if (!construct(d, h)) {
        const int before = aciShopMode;
        const int cls = h->classType;
        if (cls == ACI_WEAPON && aciShopMode != 1 && aciShopMode != 5)
            aciShopMode = 10;
        if (cls == ACI_ITEM && aciShopMode != 2 && aciShopMode != 6)
            aciShopMode = 9;
        // Whatever is needed after the sale is read now, because aciSellItem frees the item.
        invItem* t = d->get_town_item(h->id);
        const bool unpaid = h->flags & INV_ITEM_UNPAID;
        const int code = h->id;
        ektActInt* r = recordOf(h);
        const std::string name = h->name;
        const int32_t cashBefore = aciCash;
        d->let_go();
        aciSellItem(h);
        // A sale says what it fetched (once the shop's panel has its goods again); an unpaid item only goes back
        // to the shelf.
        if (!unpaid) {
            soldName = name;
            // Taken as the change in cash, so the notice tells what was really credited.
            soldFor = aciCash - cashBefore;
        }
        if (unpaid || !aciExcludedCode(code)) {
            aciShopEntry = t;
        } else {
            // The sale has left the record in the shop's list, so the pointer is still valid. The
            // selection stays where it was, and the mode goes to its after-return form: 1 or 5 to
            // 10, 2 or 6 to 9, 3 or 7 to 8.
            aciFreeSpecialRecord(r);
            if (before == 1 || before == 5)
                aciShopMode = 10;
            else if (before == 2 || before == 6)
                aciShopMode = 9;
            else if (before == 3 || before == 7)
                aciShopMode = 8;
            else
                aciShopMode = cls == ACI_WEAPON ? 10 : cls == ACI_ITEM ? 9 : 0;
        }
    }
    aciShopRefresh();
    iscreen_default_cursor();
    if (InfoPanel* p = aciHandInfoPanel()) {
        p->clear();
        p->mark_redraw();
    }
    aciShopVideoRefresh();
    // The starting value -1 means nothing was sold; a sale that fetched 0 still gets its notice.
    if (soldFor >= 0)
        aciShowNotice(soldName.c_str(), aciSoldLine(soldFor).c_str());
}

void aciMoveAllToExchange() {
    actIntDispatcher* d = aciCurrentDispatcher;
    if (!d || !d->curMatrix || !d->secondMatrix)
        return;
    aciElementList items = d->curMatrix->items;
    // The items are gathered first, because removing and putting them relinks the list being
    // walked.
    std::vector<invItem*> all;
    for (aciElement* e = items.head; e; e = e->next)
        all.push_back(static_cast<invItem*>(e));
    for (invItem* it : all) {
        // The cell is noted before the removal, so an item that finds no room in the offered hold
        // can go back exactly where it lay.
        const int column = it->column, row = it->row;
        d->curMatrix->remove(it, 1);
        if (d->secondMatrix->auto_put_item(it)) {
            if (ektActInt* r = recordOf(it)) {
                r->ui[0] = it->column;
                r->ui[1] = it->row;
            }
        } else {
            d->curMatrix->put(column, row, it, 1);
        }
    }
    soundPlay(SOUND_DROP, 0, 0);
    d->curMatrix->mark_redraw();
    d->secondMatrix->mark_redraw();
}
