// Stand-in: the network statistics of the own player that a new network universe resets and starts and that
// its events count.
#pragma once

void net_stat_reset();
void net_stat_start();
// A statistics event of the own player (0 kill, 1 death, 2 check point, 3 finish); nothing is counted yet.
void net_stat_event(int kind);
