// Stand-in: the per-frame sound step (replaced by the sound effects' own code).
#include "game/sound_quant_standin.h"

int soundMuted = 0;
void soundQuant() {}
