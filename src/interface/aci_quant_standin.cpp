// Stand-in: the in-game interface's per-frame steps (replaced by the interface's own code).
#include "interface/aci_quant_standin.h"

actIntDispatcher aciDispatcher;
actIntDispatcher* aciCurrentDispatcher = nullptr;

void aciQuant() {}
int acsQuant() { return 1; }
void aciAddNetPlayerItem(int, int) {}
