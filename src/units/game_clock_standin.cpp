// Stand-in: the network game's clock for the interface, until the units of a network game have their own.
#include "units/game_clock_standin.h"

#include "network/net_clock.h"
#include "network/net_connection.h"

void game_clock(int* day, int* hour, int* minute, int* second) {
    const int s = static_cast<int>((static_cast<long long>(net_time()) - net_game_start_time) >> 8);
    *second = s % 60;
    *minute = s / 60 - (s / 3600) * 60;
    *hour = (s / 3600) % 12;
    *day = (s / 43200) % 30;
}
