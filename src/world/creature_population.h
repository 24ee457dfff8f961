// Where the creature lists put their members when a world opens: random places from the game random generator or,
// in a network game, from the network generator that every client sets alike; the network population sizes.
#pragma once

#include <cstdint>

// The kinds of list that draw places, each with its own start of the network generator.
enum CreatureDraws : int { DRAWS_FISH_WARRIORS = 1, DRAWS_NESTS = 2, DRAWS_HORDES = 3 };

// In a network game, sets the network generator from the game's seed, the current world and the list, so that
// every client draws the same places for it; nothing in single play.
void creature_draws_start(CreatureDraws list);
// One raw draw for a place or a heading: the network generator in a network game, else the game random generator.
uint32_t creature_draw();
// A random place: y = a draw modulo the map height, then x = the next draw masked to 0-2047.
void creature_place(int& x, int& y);
// The population base of network games: 50 in worlds 0 to 2, 16 elsewhere.
int creature_network_total(int world);
// The integer part of (1 + sign x tide) x 0.5 x the network population base of the current world (sign +1 for
// the nests, -1 for the hordes); the tide is clamped to -1..1.
int creature_tide_count(int sign);
