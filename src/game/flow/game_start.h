// The start-up steps that the game's start and its loading objects share, in the one order they run.
#pragma once

#include <cstdint>

// At start-up: the 16.16 sine and cosine tables, then the ring tables of the menus' terrain brush.
void gameStartTables();
// At a game start: the 3-D view (light vector, object buffer, fixed-point tables).
void gameViewTables();
// At a world load: the terrain map of "wrlds.dat" and the current world, then its row cache.
void gameWorldMap();
// At a world load: the palette buffers, then the world palette.
void gameWorldPalette();
// The menus' town step's calls into the universe step and the network pump.
void gameInstallTownCalls();
// Seeds the game random state from the millisecond tick count (a count of 0 keeps 83).
void gameSeedRandom(uint32_t ticks);
