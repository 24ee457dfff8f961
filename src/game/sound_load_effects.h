// Stand-in: loading the sound effects of a world.
#pragma once

// Loads the effects from the directory; reload frees the previous world's samples first.
void soundLoadEffects(const char* directory, int reload);
