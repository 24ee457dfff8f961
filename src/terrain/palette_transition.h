// Palette transitions the game asks for during play, run one step per frame, most important first.
#pragma once

#include <cstdint>

#include "terrain/palette.h"

// One requested transition: 16.16 component values moving by their steps.
struct PaletteTransition {
    int kind = 0;        // 1..8
    int remaining = 0;   // steps left
    int values[PALETTE_SIZE] = {};
    int steps[PALETTE_SIZE] = {};
    int factorValue = 0;                // kinds 1 and 4: running WorldCycleFactor × 256
    int factorStep = 0;
    PaletteTransition* next = nullptr;
    PaletteTransition* prev = nullptr;
};

class PaletteTransitionQueue {
public:
    PaletteTransition* lastRun = nullptr;  // the entry run last, while it is still queued
    int lastRunEnded = 0;                  // the entry run last has ended and was freed
    PaletteTransition* head = nullptr;
    int fallbackEnabled = 1;  // the palette-fade object and the terrain animation may run

    ~PaletteTransitionQueue();

    // Queues a transition of `kind` (1..8) over `steps` steps, set up from the palettes as they are now.
    // `target` (768 bytes, or null for black) is used by kind 1 only.
    void post(int kind, int steps, const uint8_t* target);
    // Once per game frame: one step of the chosen entry, or the fallback when the queue is empty; nothing runs
    // outside a world or while the game has no player's vehicle (`playerPresent` false).
    void quant(bool playerPresent);
    // Frees every entry.
    void clear();
    // A world opens: no entries, nothing run last, the fallback enabled.
    void reset();

    // Sets an entry up for its kind with n steps from the palettes as they are now (`target`: kind 1 only).
    void setup(PaletteTransition* t, int kind, int n, const uint8_t* target);
    // One step of an entry.
    static void run(PaletteTransition* t);
};

extern PaletteTransitionQueue paletteTransitionQueue;
