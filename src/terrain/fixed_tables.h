// Fixed-point lookup tables (cosine, arc-cosine, arc-tangent, square root, byte multiply, divide and
// powers), the integer angle functions built on them, and the small linear congruential generator.
// Angles are 4096 units per turn.
#pragma once

#include <cstdint>

extern float CosTable[4096];          // cos(i * 2pi/4096); a sine is CosTable[(a - 1024) & 4095]
extern uint16_t AcosTable[4097];      // trunc(acos(j/4096) * 2048/pi)
extern uint16_t AtanTable[4097];      // trunc(atan(j/4096) * 2048/pi)
extern uint16_t SqrtTable[4096];      // trunc(sqrt(k) + 0.5)
extern int8_t MulTable[65536];        // [((b & 255) << 8) | (a & 255)] = a*b/128 rounded half away from zero
extern int16_t DivTable[65536];       // [(k << 8) | (a & 255)] = trunc(a*256/k), 0 for k = 0
extern int8_t PowerTables[15 * 256];  // [(m - 2)*256 + (c & 255)] = c^m / 128^(m-1)

// State of random_value's generator (1 at program start).
extern uint32_t randomValueState;

// Builds every table once; later calls return at once.
void init_fixed_tables();

// Signed byte product a*b/128 through MulTable.
inline int mul8(int a, int b) { return MulTable[((b & 255) << 8) | (a & 255)]; }
// Sine and cosine of an angle through CosTable.
inline float fixed_cos(int a) { return CosTable[a & 4095]; }
inline float fixed_sin(int a) { return CosTable[(a - 1024) & 4095]; }

// Direction of the vector (x, y), 0..4096, counter-clockwise from +x.
int fixed_atan2(int y, int x);
// Signed shortest turn from b to a, -2048..2048.
int angle_delta(int a, int b);
// The angle whose cosine is a/b, 0..2048 (0 when b = 0).
int fixed_acos(int a, int b);
// Integer square root through SqrtTable (0 for v <= 0).
int fixed_sqrt(int v);
// Next value of the linear congruential generator, 0..32767.
int random_value();
