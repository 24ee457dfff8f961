// The statistics events of the own player in a network game (kept by the universe: universe/net_stats.h).
#pragma once

enum NetStatEvent : int {
    NET_STAT_KILL = 0,
    NET_STAT_DEATH = 1,
    NET_STAT_CHECK_POINT = 2,
    NET_STAT_FINISH = 3,
};
