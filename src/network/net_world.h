// Stand-in: the network client's world, player and close calls and the game settings read by the game flow.
#pragma once

#include "network/net_game_standin.h"  // NetGameParams, net_game_params

void net_leave_world();
void net_get_players();
void net_close();
