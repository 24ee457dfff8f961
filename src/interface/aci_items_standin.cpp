// Stand-in: the interface's item calls that the vehicles make (they do nothing yet).
#include "interface/aci_items_standin.h"

void aciRefreshItem(StuffObject*) {}
void aciSendEvent(int, StuffObject*) {}
void aciActivateItemFunction(int, int, int) {}
