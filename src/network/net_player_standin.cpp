// Stand-in: the network player list; empty until the network client fills it.
#include "network/net_player_standin.h"

std::vector<NetPlayer> net_player_list;
