// Dollies seen from outside: catching one, the closeness code a cirt item records and the radar reading.
#pragma once

#include <cstdint>

class ektDolly;

// The square root of v truncated to an integer (0 for v of 0 or below).
int64_t ektTruncatedRoot(int64_t v);

// Dollies whose id lies below this have a closeness code and a radar bit: their 3-bit codes fit below bit 31.
constexpr int ektDollyRadarWidth = 10;

// A free dolly caught: its hunters turn on the Gamer, its state becomes 1, sound 91, the caught-dolly bit of the
// main bunch of the world with the dolly's bios. Returns its id.
int ektCatchDolly(ektDolly* dolly);
// The 3-bit closeness code of (x, y) to the dolly's trail, shifted left by 3 x its id; 0 for a dolly that is not
// free or whose id lies past the radar's width.
int ektDollyCloseness(ektDolly* dolly, int x, int y);
// The radar reading at (x, y) of the dollies of the current world: codes with bit 31 set, mask of their ids.
void ektDollyRadar(int x, int y, int& codes, int& mask);
