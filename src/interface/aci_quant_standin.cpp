// Stand-in: the in-game menu step.
#include "interface/aci_quant_standin.h"

int acsQuant() { return 1; }
