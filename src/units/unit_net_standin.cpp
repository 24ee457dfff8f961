// Stand-in: the network creation of the player's unit.
#include "units/unit_net_standin.h"

void unit_net_create(TovrelUnit&, int) {}
