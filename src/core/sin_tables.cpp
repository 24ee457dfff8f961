// The 16.16 sine and cosine tables.
#include "core/sin_tables.h"

#include <cmath>

int32_t sinTable16[4096];
int32_t cosTable16[4096];

void init_sin_tables() {
    for (int i = 0; i < 4096; ++i) {
        double angle = i * 0.0015339807878856412;
        // std::round rounds half away from zero.
        sinTable16[i] = static_cast<int32_t>(std::round(std::sin(angle) * 65536));
        cosTable16[i] = static_cast<int32_t>(std::round(std::cos(angle) * 65536));
    }
}
