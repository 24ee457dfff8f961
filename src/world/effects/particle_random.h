// The particles' own random generator: a shift-xor state of its own (8383 at start) for the jitter of starts.
#pragma once

#include <cstdint>

extern uint32_t particleRandomState;

// Steps the state like the game random generator and returns the new state.
uint32_t particleRandom();

// a mod n for the particle formulas: 0 when n is 0 (no spread, no speed range).
inline int32_t particleMod(uint32_t a, int32_t n) {
    return n > 0 ? static_cast<int32_t>(a % static_cast<uint32_t>(n))
                 : n < 0 ? static_cast<int32_t>(static_cast<int64_t>(a) % n) : 0;
}
