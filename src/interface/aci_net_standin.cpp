// Stand-in: the interface's world-map calls (replaced by the interface's own code).
#include "interface/aci_net_standin.h"

void aciOpenWorldLink(int, int) {}
void aciPrepareWorldsMenu() {}
