// The effects' globals put back to their values at program start, in one call (the test fixtures use it).
#pragma once

// The effect dispatcher's values (its pools and tables forgotten, not released: EffectDispatcher::free releases
// what the game loaded), the particle frame constants, the light and darkening tables, the mask cache (released:
// only the pool build makes it), both random generators and the typed text's cursor frame return to what they
// are when the program starts.
void gameEffectsStateReset();
