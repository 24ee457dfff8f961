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

// Two and four steps at once. Each step is linear over the 31 bits: e = s ^ (s >> 3), then the three lowest bits
// of e xored into bits 28..30. Twice the shift-xor is s ^ (s >> 6), four times s ^ (s >> 12) (xor adds without
// carries), and the low bits that each step lifts to the top come down 3 bits per later step: over two steps they
// are the six lowest bits of e at bits 25..30, over four steps its twelve lowest at bits 19..30.
inline uint32_t gameRandomStep2(uint32_t s) { return (s ^ s >> 6 ^ (s ^ s >> 3) << 25) & 0x7fffffffu; }
inline uint32_t gameRandomStep4(uint32_t s) { return (s ^ s >> 12 ^ (s ^ s >> 3) << 19) & 0x7fffffffu; }

// The remainder of gameRandom(n) by multiplication: exact for every 32-bit value and a fixed n (0 when n is 0),
// without a division per draw.
struct GameRandomBelow {
    uint64_t m;
    uint32_t n;
    // 2^64 = q * n + r (0 <= r < n), for the thresholds.
    uint64_t q = 0, r = 0;
    explicit GameRandomBelow(uint32_t below) : m(below ? ~uint64_t{0} / below + 1 : 0), n(below) {
        if (!below) return;
        q = ~uint64_t{0} / below;
        r = ~uint64_t{0} % below + 1;
        if (r == below) {
            ++q;
            r = 0;
        }
    }
    uint32_t of(uint32_t s) const {
        return static_cast<uint32_t>((static_cast<unsigned __int128>(m * s) * n) >> 64);
    }
    // The remainder is (m * s mod 2^64) * n / 2^64 rounded down, so it falls below `need` (1 .. n - 1) exactly
    // when m * s mod 2^64 falls below the ceiling of need * 2^64 / n: one multiplication per draw. That ceiling is
    // need * q plus the ceiling of need * r / n (below n * n, so a 64-bit division does).
    uint64_t threshold(uint32_t need) const { return need * q + (need * r + n - 1) / n; }
    bool below(uint32_t s, uint64_t limit) const { return m * s < limit; }
};

// Steps gameRandomState and returns the new state modulo n (0 when n is 0).
inline uint32_t gameRandom(uint32_t n) {
    gameRandomState = gameRandomStep(gameRandomState);
    return n ? gameRandomState % n : 0;
}

// State of the network random generator: the same step, a state of its own that every client of a network game
// sets alike (from the game's seed) before it draws, so that they all draw the same values.
extern uint32_t netRandomState;

// Sets the network generator's state; a state of 0 would never change and becomes 83.
inline void netRandomSeed(uint32_t seed) {
    netRandomState = seed & 0x7fffffffu;
    if (!netRandomState) netRandomState = 83;
}

// Steps netRandomState and returns the whole new state.
inline uint32_t netRandomValue() {
    netRandomState = gameRandomStep(netRandomState);
    return netRandomState;
}
