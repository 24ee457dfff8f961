// The announcement of task letters and passengers taken in a town.
#include "interface/aci_task_items.h"

#include "interface/aci_dispatcher.h"
#include "interface/inv_matrix.h"

// Queues the items taken during a town visit and gives them out one a call. aciCollectTaskItems
// refills the table with borrowed pointers, and aciNextTaskItemIn walks it by aciTaskItemPos.
invItem* aciTaskItems[aciMaxTaskItems] = {};
int aciTaskItemPos = 0;
int aciTaskItemCount = 0;

void aciResetTaskItems() {
    for (invItem*& it : aciTaskItems)
        it = nullptr;
    aciTaskItemPos = aciTaskItemCount = 0;
}

void aciCollectTaskItems(invMatrix* matrix) {
    aciResetTaskItems();
    if (!matrix)
        return;
    // Two passes put code 61 ahead of 62 to 64 whatever their order in the matrix; after five of
    // code 61 no passenger fits.
    auto take = [&](int low, int high) {
        aciEachElement<invItem>(matrix->items, [&](invItem* it) {
            if (aciTaskItemCount < aciMaxTaskItems && (it->flags & aciItemTakenHere) && it->id >= low &&
                it->id <= high)
                aciTaskItems[aciTaskItemCount++] = it;
        });
    };
    take(61, 61);
    take(62, 64);
    // Items that found no room lose the flag too, so a later collection does not pick them up.
    aciEachElement<invItem>(matrix->items, [](invItem* it) { it->flags &= ~aciItemTakenHere; });
}

StuffObject* aciNextTaskItemIn(invMatrix* hold, int* code) {
    if (code)
        *code = 0;
    if (aciTaskItemPos >= aciTaskItemCount)
        return nullptr;
    invItem* it = aciTaskItems[aciTaskItemPos++];
    if (aciTaskItemPos >= aciTaskItemCount)
        aciResetTaskItems();
    // An entry that fails here is still used up: the caller gets null and code 0, and the next
    // call moves on.
    if (!it || !it->eventCode || !hold || !hold->items.contains(it))
        return nullptr;
    if (code)
        *code = it->eventCode;
    return static_cast<StuffObject*>(it->gameItem);
}

StuffObject* aciNextTaskItem(int* code) {
    return aciNextTaskItemIn(aciCurrentDispatcher ? aciCurrentDispatcher->curMatrix : nullptr, code);
}
