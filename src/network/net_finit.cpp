// The network shutdown hook run by the game's shutdown.
#include "network/net_finit.h"

void net_finit() {}
