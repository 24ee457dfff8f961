// Stand-in: the per-frame sound step and the mute switch that the game frame reads.
#pragma once

extern int soundMuted;  // set while the game runs silent
void soundQuant();      // the per-frame sound step; does nothing yet
