// Stand-in: the world map's link test of the interface; every pair of worlds counts as linked.
#include "interface/aci_world_link_standin.h"

int aciWorldLinkExist(int, int, int) { return 1; }
