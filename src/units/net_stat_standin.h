// Stand-in: the network statistics of the own player that a new network universe resets and starts.
#pragma once

void net_stat_reset();
void net_stat_start();
