// Connection state of the network client that the rest of the game reads.
#include "network/net_connect.h"

int net_game_on = 0;
int net_extra_value = 0;
int net_in_world = 0;
