// Stand-in: the network client's world and player-list calls (no traffic yet).
#include "network/net_world.h"

#include "network/net_connect.h"

void net_leave_world() { net_in_world = 0; }
void net_get_players() {}
