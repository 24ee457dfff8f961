// The universe's world records as far as the palettes read them: each world's main town and its production cycles.
#pragma once

struct ektBunch;

// One production cycle of a town's bunch.
struct ektCycle {
    char* name = nullptr;
    char* text = nullptr;  // the name of the cycle's palette file (768 bytes)
    int period = 0;        // game seconds
    int cirtQ = 1;         // the counter value that ends the cycle
    int counter = 0;       // the cycle's count, also set by the world events of a network game
};

// The production of a town: its cycles and the current one.
struct ektBunch {
    int cycleCount = 0;
    ektCycle* cycles = nullptr;
    int currentCycle = 0;  // 0..2: picks the cycle palette and the light level
};

// A town of a world.
struct ektEscave {
    ektBunch* bunch = nullptr;
};

// A world of the universe; its first town is the main town whose bunch drives the world's cycles.
struct ektWorld {
    ektEscave** escaves = nullptr;
    int escaveCount = 0;
};

// The ten universe worlds by index 0..9 (null where the universe has no such world).
extern ektWorld* WorldTable[10];
// Set when the current world's main town has no production cycle left.
extern int worldNoCycleLeft;
