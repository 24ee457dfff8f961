// The touch decision of a vehicle for a map item: take it, merge it into a carried item of its type, or
// leave it lying.
#include "world/interface_calls.h"
#include "units/action_dispatcher.h"
#include "units/tovrel_unit.h"
#include "universe/ekt_shop.h"
#include "world/items_dispatcher.h"

int TovrelUnit::CheckItem(StuffObject* item) {
    if (!item) return 3;
    const int type = item->itemType;
    if (type == 38 && actionDispatcher.signDone) return 3;
    if (type == 35 || type == 36) {
        for (StuffObject* c = cargo; c; c = c->cargoNext)
            if (c->itemType == type && c->charges <= 9) return 2;
    }
    if (armor <= 0 || energy <= energyLow) return 3;
    if (Status & STATUS_DRIVEN_HERE) {
        if (!interfaceCalls.itemPickupAllowed(item)) return 3;
        ektItemEffect(type, 1, 0);
        return 1;
    }
    for (AiEvent* e = moveTargets.head; e; e = e->next)
        if (e->object == item) {
            complete_event(e);
            return 1;
        }
    if (item->itemCode >= ITEM_HYPNOTISE_RUDDER && item->itemCode <= ITEM_HYPNOTISE_EXCHANGE) return 1;
    return 3;
}
