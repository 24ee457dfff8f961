// Stand-in: loading the sound effects of a world (nothing loaded yet).
#include "game/sound_load_effects.h"

void soundLoadEffects(const char*, int) {}
