// Stand-in: the universe items of each world (replaced by the universe's own records).
#include "universe/ekt_items_standin.h"

ektItem* ektWorldItems[10] = {};

void ektCreateItem(int x, int y, int z, int type, int world) {
    if (world < 0 || world >= 10)
        return;
    ektItem* item = new ektItem;
    item->x = x;
    item->y = y;
    item->z = z;
    item->type = type;
    ektItem** at = &ektWorldItems[world];
    while (*at)
        at = &(*at)->next;
    *at = item;
}

void ektFreeItemList(ektItem*& head) {
    while (head) {
        ektItem* next = head->next;
        delete head;
        head = next;
    }
}
