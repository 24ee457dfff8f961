// Draws of the game random generator as the universe takes them.
#pragma once

#include <cstdint>

#include "core/game_random.h"

// One step of the game random generator; the whole new 31-bit state.
inline uint32_t ektRandomValue() {
    gameRandomState = gameRandomStep(gameRandomState);
    return gameRandomState;
}

// One step; the new state modulo n (0 when n is 0 or less).
inline int ektRandom(int n) {
    uint32_t v = ektRandomValue();
    return n > 0 ? static_cast<int>(v % static_cast<uint32_t>(n)) : 0;
}
