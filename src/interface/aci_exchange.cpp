// A vehicle exchange in a town: the offered vehicle's hold beside the hold with a copy of the hold kept (begin),
// the offered hold becoming the hold (swap), or the hold rebuilt from the copy (restore).
#include "interface/aci_trade.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_events.h"
#include "interface/inv_matrix.h"
#include "interface/iscreen_town.h"
#include "universe/ekt_items.h"
#include "universe/interface_lists.h"

namespace {

// The distance between the hold's place and the offered vehicle's hold on the trade screen.
constexpr int secondMatrixShift = 400;

}  // namespace

void actIntDispatcher::swap_matrix() {
    if (!secondMatrix)
        return;
    if (curMatrix) {
        // The current vehicle is sold with what is left in its hold; a vehicle offered for 1 or less takes the
        // current one's sale price back, so the exchange costs nothing.
        // The offered vehicle's record is the second hold's, or the one just bought (the player's vehicle now);
        // the sale price taken back is the old vehicle's, whose record the current hold still carries.
        const auto* old = static_cast<const ektActInt*>(curMatrix->vehicle);
        const int oldSale = old ? old->sellPrice : 0;
        aciSellCar(curMatrix);
        const auto* offered = secondMatrix->vehicle ? static_cast<const ektActInt*>(secondMatrix->vehicle) : aciGamerCar;
        if (offered && offered->price <= 1)
            aciCash -= oldSale;
        secondMatrix->x = curMatrix->x;
        free_matrix(curMatrix);
    } else {
        secondMatrix->x -= secondMatrixShift;
    }
    if (backupMatrix)
        free_matrix(backupMatrix);
    backupMatrix = nullptr;
    curMatrix = secondMatrix;
    curMatrix->vehicle = aciGamerCar;
    secondMatrix = nullptr;
}

void actIntDispatcher::restore_matrix() {
    if (itemInHand) {
        invItem* it = itemInHand;
        let_go();
        free_item(it);
    }
    flags &= ~ACI_ITEM_IN_HAND;
    if (secondMatrix)
        free_matrix(secondMatrix);
    secondMatrix = nullptr;
    if (curMatrix && backupMatrix) {
        invMatrix* hold = new_matrix(backupMatrix->type, 1);
        if (hold) {
            hold->x = curMatrix->x;
            hold->vehicle = curMatrix->vehicle;
            // Oldest first, so that the list keeps its order; each copy keeps its universe record.
            for (aciElement* e = backupMatrix->items.tail; e;
                 e = e == backupMatrix->items.head ? nullptr : aciNextLinked(e)) {
                const auto* it = static_cast<const invItem*>(e);
                invItem* c = it->copy();
                c->serial = it->serial;
                c->universeItem = it->universeItem;
                if (!hold->put(it->column, it->row, c, 1)) {
                    free_item(c);
                    continue;
                }
                if (c->universeItem && aciGame.itemRecordCell)
                    aciGame.itemRecordCell(c->universeItem, c->column, c->row);
            }
            free_matrix(curMatrix);
            curMatrix = hold;
            curMatrix->mark_redraw();
        }
    }
    if (backupMatrix)
        free_matrix(backupMatrix);
    backupMatrix = nullptr;
}

void aciBeginExchange() {
    actIntDispatcher* d = aciCurrentDispatcher;
    if (!d)
        return;
    if (d->secondMatrix)
        d->free_matrix(d->secondMatrix);
    d->secondMatrix = d->new_matrix(aciExchangeType, 1);
    if (d->secondMatrix)
        d->secondMatrix->x += secondMatrixShift;
    if (d->backupMatrix)
        d->free_matrix(d->backupMatrix);
    d->backupMatrix = nullptr;
    if (d->curMatrix) {
        d->backupMatrix = d->new_matrix(d->curMatrix->type, 1);
        if (d->backupMatrix) {
            d->backupMatrix->x = d->curMatrix->x;
            d->backupMatrix->vehicle = d->curMatrix->vehicle;
            // Oldest first, so that the list keeps its order; each copy keeps its universe record.
            for (aciElement* e = d->curMatrix->items.tail; e;
                 e = e == d->curMatrix->items.head ? nullptr : aciNextLinked(e)) {
                const auto* it = static_cast<const invItem*>(e);
                invItem* c = it->copy();
                c->serial = it->serial;
                c->universeItem = it->universeItem;
                if (!d->backupMatrix->put(it->column, it->row, c, 1))
                    d->free_item(c);
            }
        }
    }
    iscreen_show_shop_matrix();
}
