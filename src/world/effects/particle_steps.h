// Arithmetic and motion steps shared by the particle effects (positions in 1/256 map units).
#pragma once

#include <cstdint>
#include <cstdlib>

#include "world/effects/effect_dispatcher.h"
#include "world/effects/particle_objects.h"

// Two's-complement sum and v·256 on the low 24 bits: the particles' arithmetic wraps instead of overflowing.
inline int32_t wrapAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t times256(int32_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v) << 8); }

// a / b truncated toward zero, kept to 32 bits; 0 when b is 0.
inline int32_t particleDiv(int64_t a, int64_t b) { return b ? static_cast<int32_t>(a / b) : 0; }

// d taken the shorter way round a period.
inline int32_t wrapParticle(int32_t d, int32_t period) {
    if (period <= 0)
        return d;
    const int64_t a = std::llabs(int64_t{d});
    if (a > period - a)
        return static_cast<int32_t>(d < 0 ? int64_t{d} + period : int64_t{d} - period);
    return d;
}

// d made shorter by the period when it is beyond (period - margin) either way. On maps smaller than twice the
// margin the limit is half the period, so a difference is only ever made shorter.
inline int32_t shortenBeyond(int32_t d, int32_t period, int32_t margin) {
    int64_t limit = int64_t{period} - margin;
    if (limit < period / 2)
        limit = period / 2;
    if (d > limit)
        return static_cast<int32_t>(int64_t{d} - period);
    if (d < -limit)
        return static_cast<int32_t>(int64_t{d} + period);
    return d;
}

inline int32_t particleRowMask() { return particleMapHeight > 0 ? particleMapHeight - 1 : 0; }

inline void straightStep(ParticlePoint& p) {
    p.x = wrapAdd(p.x, p.vx) & 0x7FFFF;
    p.y = wrapAdd(p.y, p.vy) & particleRowMask();
    p.z = wrapAdd(p.z, p.vz);
    p.colour = wrapAdd(p.colour, p.colourStep);
}

// Pull toward (tx, ty) at speed s with twist k; z becomes newZ.
inline void pullStep(ParticlePoint& p, int32_t tx, int32_t ty, int32_t newZ, int32_t s, int32_t k) {
    const int64_t dx = shortenBeyond(wrapAdd(tx, -p.x), particleMapWidth, 128000);
    const int64_t dy = shortenBeyond(wrapAdd(ty, -p.y), particleMapHeight, 128000);
    const int64_t a = k * dy + dx, b = dy - k * dx;
    const int64_t m = std::llabs(a) + std::llabs(b);
    if (m != 0) {
        p.vx = static_cast<int32_t>(a * s / m);
        p.vy = static_cast<int32_t>(b * s / m);
    }
    p.x = wrapAdd(p.x, p.vx) & 0x7FFFF;
    p.y = wrapAdd(p.y, p.vy);
    p.z = newZ;
    p.colour = wrapAdd(p.colour, p.colourStep);
}

// A drop's step back toward the centre with spread s.
inline void gatherStep(ParticlePoint& p, int32_t cx, int32_t cy, int32_t s) {
    const int64_t dx = shortenBeyond(wrapAdd(cx, -p.x), particleMapWidth, 25600);
    const int64_t dy = shortenBeyond(wrapAdd(cy, -p.y), particleMapHeight, 25600);
    const int64_t g = dx + dy, h = dy - dx;
    const int64_t n = std::llabs(g) + std::llabs(h);
    if (n >= 4) {
        p.vx = static_cast<int32_t>(g * s / (n >> 2));
        p.vy = static_cast<int32_t>(h * s / (n >> 2));
    }
    p.vx -= p.vx >> 4;
    p.vy -= p.vy >> 4;
    p.x = wrapAdd(p.x, p.vx) & 0x7FFFF;
    p.y = wrapAdd(p.y, p.vy) & particleRowMask();
    p.z = wrapAdd(p.z, p.vz);
    p.colour = wrapAdd(p.colour, p.colourStep);
}
