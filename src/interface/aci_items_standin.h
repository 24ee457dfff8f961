// Stand-in: the interface's item calls (refresh, item menu entries, the change of a shown cargo item); the item
// events are posted through the event ring (aci_events.h).
#pragma once

#include "interface/aci_events.h"

class StuffObject;

void aciRefreshItem(StuffObject* item);
// Whether the interface lets the player take an item of its class now (always, yet).
int aciItemPickupAllowed(StuffObject* item);
void aciActivateItemFunction(int itemType, int entry, int on);
// Changes the interface item of `code` at cell (x, y) to `newCode`; 1 when one was changed.
int aciChangeItemAt(int code, int newCode, int x, int y);
