// The 4096-entry 16.16 sine and cosine tables (4096 angle units per turn), built once at start-up.
#pragma once

#include <cstdint>

extern int32_t sinTable16[4096];
extern int32_t cosTable16[4096];

// Fills both tables: sin and cos of i * 2pi/4096 times 65536, rounded half away from zero.
void init_sin_tables();
