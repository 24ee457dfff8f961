// Stand-in: the universe items of each world (replaced by the universe's own records).
#include "universe/ekt_items_standin.h"

ektItem* ektWorldItems[10] = {};

void ektCreateItem(int x, int y, int placement, int type, int world) {
    if (world < 0 || world >= 10)
        return;
    ektItem* item = new ektItem;
    item->x = x;
    item->y = y;
    item->placement = placement;
    item->type = type;
    ektLink(ektWorldItems[world], item);
}
