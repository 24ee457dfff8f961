// Stand-in: the network game's clock for the interface, until the units of a network game have their own.
#pragma once

// The time since the network game began: 12-hour periods modulo 30, hours modulo 12, minutes and seconds.
void game_clock(int* day, int* hour, int* minute, int* second);
