// Stand-in: the network client's world, player and close calls (no traffic yet).
#include "network/net_world.h"

void net_leave_world() {}
void net_get_players() {}
void net_close() {}
