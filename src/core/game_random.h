// The game random generator: a 31-bit shift-xor state shared by the whole game.
#pragma once

#include <cstdint>

// State of the game random generator; 83 at start-up, then seeded from the clock.
extern uint32_t gameRandomState;

// One step of the shift-xor generator: s ^= s >> 3; s ^= s << 28; bit 31 cleared.
inline uint32_t gameRandomStep(uint32_t s) {
    s ^= s >> 3;
    s ^= s << 28;
    return s & 0x7fffffffu;
}

// Steps gameRandomState and returns the new state modulo n (0 when n is 0).
inline uint32_t gameRandom(uint32_t n) {
    gameRandomState = gameRandomStep(gameRandomState);
    return n ? gameRandomState % n : 0;
}
