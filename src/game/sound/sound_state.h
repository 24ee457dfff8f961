// The sound and music globals put back to their values at program start, in one call (the test fixtures use it).
#pragma once

// Every loaded effect sample is released through the current sound layer; then the layers, the engine sound
// names, the effect switches, volumes, loops and variant counts, and the music switch, volume, track and fade
// values return to what they are when the program starts. The music clock is left to its owner.
void soundStateReset();
