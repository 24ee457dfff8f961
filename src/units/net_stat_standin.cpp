// Stand-in: the network statistics (nothing is counted yet).
#include "units/net_stat_standin.h"

void net_stat_reset() {}
void net_stat_start() {}
void net_stat_event(int) {}
