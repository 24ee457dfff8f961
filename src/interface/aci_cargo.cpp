// The current matrix as the vehicles keep it in step with their cargo: the hold itself, copies of templates placed
// by type, their links to the game's items, finding and removing them, and the item in hand given back.
#include "interface/aci_dispatcher.h"
#include "interface/aci_events.h"
#include "interface/aci_operations.h"
#include "interface/inv_matrix.h"
#include "lib/zurur/xerrh.h"
#include "lib/zurur/xtrace.h"
#include "world/items_dispatcher.h"

namespace {

// The town flag decides which templates aciPutItem copies, whether it lends menu entries, and the
// second argument aciSetCurMatrix passes to new_matrix.
bool inTown(const actIntDispatcher& d) { return (d.flags & ACI_TOWN) != 0; }

// Null both without a dispatcher and without a current matrix, so callers need a single test.
invMatrix* current() { return aciCurrentDispatcher ? aciCurrentDispatcher->curMatrix : nullptr; }

invItem* asItem(aciElement* e) { return static_cast<invItem*>(e); }

// Links the game item to a free item of its type (at the cell with `atCell`) and mounts it in its slot.
int link(StuffObject* object, bool atCell, int x, int y, const char* failure) {
    actIntDispatcher* d = aciCurrentDispatcher;
    invItem* found = nullptr;
    // A null object or a missing dispatcher skips the search and ends in the same traced failure
    // as a search that finds nothing.
    if (d && object)
        found = atCell ? d->find_free_item_at(object->itemCode, x, y) : d->find_free_item(object->itemCode);
    if (!found) {
        // A line of the step trace only: the address means nothing to a player.
        xt_trace("%s%p\n", failure, static_cast<void*>(object));
        return 0;
    }
    // aciGetLastItem and the drop event later hand this pointer back to the game as a StuffObject.
    found->gameItem = object;
    // Items with slotType -1 are linked without being mounted. The result is 1 even when no slot
    // is found or no event handler is set.
    if (found->slotType != -1) {
        const int slot = d->curMatrix->slot_of(*found);
        if (slot != -1 && aciGame.playerItemEvent)
            aciGame.playerItemEvent(ACI_ITEM_USE, object, slot);
    }
    return 1;
}

}  // namespace

int aciPutItem(int type, int x, int y) {
    actIntDispatcher* d = aciCurrentDispatcher;
    // A result of 0 means that the matrix refused the item; having no dispatcher or no matrix
    // counts as 1.
    if (!d)
        return 1;
    const invItem* t = inTown(*d) ? d->get_town_item(type) : d->get_item(type);
    if (!t)
        xtErrorLog.abort("Bad aciPutItem() argument...", 1, -1);
    // The template stays untouched. From here the copy must end up either in the matrix or in
    // free_item on every path.
    invItem* it = t->copy();
    invMatrix* m = d->curMatrix;
    if (!m) {
        d->free_item(it);  // nothing to place it in, and nothing refers to it
        return 1;
    }
    // An x of -1 leaves the choice of cell to the matrix, and y is then ignored.
    const int placed = x == -1 ? m->auto_put_item(it) : m->put(x, y, it, 0);
    if (!placed) {
        d->free_item(it);
        return 0;
    }
    // Entries are lent after the placing has succeeded, so a refused copy has none to take back.
    if (!inTown(*d) && it->menu)
        d->lend_entries(it->menu);
    m->mark_redraw();
    return 1;
}

int aciReInitItem(StuffObject* item) { return link(item, false, 0, 0, "aciReInitItem !it p:"); }

int aciReInitItemXY(StuffObject* item, int x, int y) { return link(item, true, x, y, "aciReInitItemXY !it p:"); }

void aciGetItemCell(StuffObject* item, int& x, int& y) {
    // Without a matching item x and y keep the caller's values, so the caller should set them
    // beforehand.
    if (const invItem* it = aciCurrentDispatcher ? aciCurrentDispatcher->item_of(item) : nullptr) {
        x = it->column;
        y = it->row;
    }
}

bool aciGetItemCellByType(int type, int& x, int& y) {
    // With several items of the type, the first in list order gives the cell; x and y are
    // untouched when the result is false.
    if (const invMatrix* m = current())
        for (aciElement* e = m->items.head; e; e = e->next)
            if (asItem(e)->id == type) {
                x = asItem(e)->column;
                y = asItem(e)->row;
                return true;
            }
    return false;
}

void aciRemoveItem(StuffObject* item) {
    if (aciCurrentDispatcher)
        aciCurrentDispatcher->remove_item(item);
}

int aciRemoveItemAt(int type, int x, int y) {
    actIntDispatcher* d = aciCurrentDispatcher;
    invMatrix* m = current();
    if (!m)
        return 0;
    for (aciElement* e = m->items.head; e; e = e->next) {
        invItem* it = asItem(e);
        // The cell must be the item's own stored column and row, and the type must match too.
        if (it->id != type || it->column != x || it->row != y)
            continue;
        // The item leaves the matrix and its menu entries are withdrawn while it still exists;
        // freeing comes last. The return then ends the walk, since e points to the freed item.
        m->remove(it, 0);
        if (it->menu)
            d->withdraw_entries(it->menu);
        d->free_item(it);
        m->mark_redraw();
        return 1;
    }
    return 0;
}

void aciUnlinkItems() {
    // The items keep their cells and lose just their links, so aciReInitItem or aciReInitItemXY
    // can link them again.
    if (invMatrix* m = current())
        for (aciElement* e = m->items.head; e; e = e->next)
            asItem(e)->gameItem = nullptr;
}

void aciSetCurMatrix(int id) {
    actIntDispatcher* d = aciCurrentDispatcher;
    if (!d)
        return;
    // The old matrix is freed with its pointer cleared even when the same id is asked for, and an
    // id of -1 leaves no current matrix.
    if (d->curMatrix) {
        d->free_matrix(d->curMatrix);
        d->curMatrix = nullptr;
    }
    if (id == -1)
        return;
    d->curMatrix = d->new_matrix(id, inTown(*d) ? 1 : 0);
    // new_matrix may give null, and outside the inventory mode no redraw is requested.
    if (d->curMatrix && d->mode == ACI_INVENTORY_MODE)
        d->curMatrix->mark_redraw();
}

void aciDropItemInHand() {
    actIntDispatcher* d = aciCurrentDispatcher;
    if (!d || !(d->flags & ACI_ITEM_IN_HAND) || !d->itemInHand)
        return;
    invItem* it = d->itemInHand;
    // The event goes out first, while the item still holds its game object; the hand then lets go
    // before the item is freed.
    if (aciGame.playerItemEvent)
        aciGame.playerItemEvent(ACI_ITEM_DROP, static_cast<StuffObject*>(it->gameItem), 0);
    d->let_go();
    d->free_item(it);
}

StuffObject* aciGetLastItem() {
    const invItem* last = nullptr;
    if (const invMatrix* m = current())
        for (aciElement* e = m->items.head; e; e = e->next)
            if (!last || asItem(e)->serial > last->serial)
                last = asItem(e);
    return last ? static_cast<StuffObject*>(last->gameItem) : nullptr;
}
