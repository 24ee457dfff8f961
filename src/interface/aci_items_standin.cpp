// Stand-in: the interface's cargo item change (no cargo matrix exists yet).
#include "interface/aci_items_standin.h"

int aciChangeItemAt(int, int, int, int) { return 0; }
