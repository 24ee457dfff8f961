// Stand-in: the interface's item calls that the vehicles and the universe make (they do nothing yet).
#include "interface/aci_items_standin.h"

void aciRefreshItem(StuffObject*) {}
void aciActivateItemFunction(int, int, int) {}
int aciChangeItemAt(int, int, int, int) { return 0; }
int aciItemPickupAllowed(StuffObject*) { return 1; }
