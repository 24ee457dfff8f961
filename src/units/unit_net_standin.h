// Stand-in: the network creation of the player's unit.
#pragma once

class TovrelUnit;
// The network creation of the player's new unit, given the place it came from (0 spot, 1 escave, 2 passage,
// 3 point); nothing yet.
void unit_net_create(TovrelUnit& unit, int origin);
