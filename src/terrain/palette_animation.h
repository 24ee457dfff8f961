// The per-frame terrain palette animation: the wave highlight, the oscillating colour ranges, the ambient sounds.
#pragma once

#include <cstdint>

#include "terrain/palette_dynamic.h"

// The wave highlight and the ambient-sound countdown; they carry over from world to world.
struct PaletteWaveState {
    int offset = 0;
    int direction = 1;
    int frameCounter = 150;
    int soundCountdown = -1;  // -1: not set yet
};
extern PaletteWaveState paletteWave;
extern const int PaletteWavePattern[10];

// What the animation uses of the game's sound effects; the sound side installs these (null: no ambient sounds).
struct PaletteSoundLink {
    int (*soundOn)() = nullptr;                  // effects may play now
    int (*eventVariants)() = nullptr;            // loaded samples among the event sounds 21..26
    int (*ambientLoopAllowed)() = nullptr;       // the game's flag that allows the looping ambient sound
    void (*play)(int id, int loop, int pan) = nullptr;
};
extern PaletteSoundLink paletteSoundLink;

// The animation's own C-library style random generator (highlight direction, ambient sounds).
extern uint32_t paletteRandomState;
int paletteRandom();

// One frame of the animation driven by `dynamicPalette`, then uploads entries 0..127 of CurrentPalette.
void paletteQuant();
