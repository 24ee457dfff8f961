// The interface's item operations for the vehicles and the universe: refreshing an item from its template, the
// pick-up switches, the item functions lent to the menus and the change of item types.
#include "interface/aci_dispatcher.h"
#include "interface/aci_events.h"
#include "interface/aci_ml.h"
#include "interface/aci_operations.h"
#include "interface/aci_scheme.h"
#include "interface/fnc_menu.h"
#include "interface/inv_matrix.h"
#include "menus/iscreen_mouse.h"
#include "universe/ekt_items.h"
#include "universe/interface_lists.h"
#include "world/items_dispatcher.h"

namespace {

// Function codes of the entries an item lends: n + 2000.
constexpr int itemFunctionBase = 2000;

bool inTown(const actIntDispatcher& d) { return (d.flags & ACI_TOWN) != 0; }

// The template of a type for the current mode (town or driving).
const invItem* templateOf(const actIntDispatcher& d, int type) {
    return inTown(d) ? d.get_town_item(type) : d.get_item(type);
}

// The item takes the template of newType (the town's with `town`, else the current mode's) and its universe
// record the code.
void convert(const actIntDispatcher& d, invItem& it, int newType, bool town = false) {
    const invItem* t = town ? d.get_town_item(newType) : templateOf(d, newType);
    if (!t)
        return;
    it.take_template(*t);
    if (it.universeItem && aciGame.itemRecordCode)
        aciGame.itemRecordCode(it.universeItem, newType);
}

void showInHand(const invItem& it) {
    if (!it.picture.empty())
        iscreen_set_cursor(it.picture.data(), it.picWidth, it.picHeight);
}

// Moves the entries of a code between the active and inactive lists of a menu; 1 when any moved.
int moveEntries(fncMenu& m, int code, bool activate) {
    aciElementList& from = activate ? m.inactive : m.items;
    aciElementList& to = activate ? m.items : m.inactive;
    int moved = 0;
    for (aciElement* e = from.head; e;) {
        aciElement* next = e->next;
        auto* it = static_cast<fncMenuItem*>(e);
        if (it->function == code) {
            if (activate) {
                from.unlink(it);
            } else {
                if (m.curItem == it) {
                    m.curItem = nullptr;
                    m.curFunction = 0;
                }
                m.remove(it);
            }
            it->next = it->prev = nullptr;
            to.link(it);
            moved = 1;
        }
        e = next;
    }
    return moved;
}

void itemFunction(int type, int n, bool activate) {
    actIntDispatcher* d = aciCurrentDispatcher;
    const invItem* t = d ? d->get_item(type) : nullptr;
    if (!t || !t->menu)
        return;
    fncMenu& m = *t->menu;
    moveEntries(m, n + itemFunctionBase, activate);
    if (activate)
        m.sort();
    if ((m.flags & FM_OPEN) && d->mode == ACI_INFO_MODE)
        m.mark_redraw();
}

}  // namespace

void aciRefreshItem(StuffObject* item) {
    actIntDispatcher* d = aciCurrentDispatcher;
    if (!d || !d->curMatrix || !item)
        return;
    invItem* it = d->item_of(item);
    const invItem* t = templateOf(*d, item->itemCode);
    if (!it || !t)
        return;
    it->take_template(*t);
    if (!inTown(*d) && d->mode == ACI_INVENTORY_MODE)
        d->curMatrix->mark_redraw();
}

int aciItemPickupAllowed(StuffObject* item) {
    const actIntDispatcher* d = aciCurrentDispatcher;
    if (!d)
        return 1;  // no interface that could refuse it
    const invItem* t = item ? d->get_item(item->itemCode) : nullptr;
    if (!t)
        return item && aciPickupItems ? 1 : 0;  // a kind without a template goes by the items' switch
    if (t->classType == ACI_ITEM)
        return aciPickupItems ? 1 : 0;
    if (t->classType == ACI_WEAPON)
        return aciPickupWeapons ? 1 : 0;
    return 0;
}

void aciActivateItemFunction(int type, int n) { itemFunction(type, n, true); }
void aciDeactivateItemFunction(int type, int n) { itemFunction(type, n, false); }

int aciChangeItems(int type, int newType) {
    actIntDispatcher* d = aciCurrentDispatcher;
    if (!d || !d->curMatrix)
        return 0;
    invMatrix& m = *d->curMatrix;
    int found = 0;
    for (aciElement* e = m.items.head; e;) {
        aciElement* next = e->next;
        auto* it = static_cast<invItem*>(e);
        if (it->id == type) {
            found = 1;
            if (newType == -1) {
                m.remove(it, 0);
                d->free_item(it);
            } else {
                convert(*d, *it, newType, true);
            }
        }
        e = next;
    }
    if (invItem* h = d->itemInHand; h && (d->flags & ACI_ITEM_IN_HAND) && h->id == type) {
        found = 1;
        if (newType == -1) {
            d->let_go();
            d->free_item(h);
        } else {
            convert(*d, *h, newType, true);
            showInHand(*h);
        }
    }
    m.mark_redraw();
    // In a town the layer hears when the first item waiting to be handed over changes.
    if ((d->flags & ACI_TOWN) && aciPendingItems && aciPendingItems->code == type && iMLDispatcher)
        iMLDispatcher->key_trap(7001, 0);
    return found;
}

int aciChangeItemAt(int type, int newType, int x, int y) {
    actIntDispatcher* d = aciCurrentDispatcher;
    if (!d || !d->curMatrix)
        return 0;
    invMatrix& m = *d->curMatrix;
    for (aciElement* e = m.items.head; e; e = e->next) {
        auto* it = static_cast<invItem*>(e);
        if (it->id == type && it->column == x && it->row == y) {
            convert(*d, *it, newType);
            return 1;
        }
    }
    m.mark_redraw();
    int found = 0;
    if (invItem* h = d->itemInHand; h && h->id == type && h->column == x && h->row == y) {
        convert(*d, *h, newType);
        showInHand(*h);
        found = 1;
    }
    if (inTown(*d) && d->secondMatrix) {
        for (aciElement* e = d->secondMatrix->items.head; e; e = e->next) {
            auto* it = static_cast<invItem*>(e);
            if (it->id == type && it->column == x && it->row == y) {
                convert(*d, *it, newType);
                found = 1;
            }
        }
        d->secondMatrix->mark_redraw();
    }
    return found;
}
