// Wave rings: a growing screen ring whose points are smeared toward its centre.
#pragma once

#include <cstdint>

struct WaveRing {
    int32_t centerX = 0, centerY = 0;  // screen
    int32_t startRadius = 0, maxRadius = 0, radius = 0, step = 0;

    void init(int x, int y, int r, int maximum, int radiusStep);
    // One frame: 0 once the ring is past its maximum; else smears the ring 1/2^shift of the way in and grows it.
    int draw(int shift);
};
