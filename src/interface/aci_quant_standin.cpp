// Stand-in: the in-game menu step and the network player menu.
#include "interface/aci_quant_standin.h"

int acsQuant() { return 1; }
void aciAddNetPlayerItem(int, int) {}
