// Stand-in: the network client's world and player-list calls and the game settings read by the game flow.
#pragma once

#include "network/net_connection.h"    // net_close
#include "network/net_game_standin.h"  // NetGameParams, net_game_params

void net_leave_world();
void net_get_players();
