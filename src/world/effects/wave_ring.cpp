// Wave rings: the midpoint ring, each point's colour drawn as a line toward the centre.
#include "world/effects/wave_ring.h"

#include <algorithm>

#include "core/view_state.h"
#include "lib/dozuve/xgraph.h"

// Pulls the picture toward a centre along a ring that grows with each draw. init() sets the
// geometry, then draw() runs once per frame until it returns 0. Each line takes its colour from
// the live screen, so earlier lines can feed later ones.
void WaveRing::init(int x, int y, int r, int maximum, int radiusStep) {
    centerX = x;
    centerY = y;
    startRadius = r;
    radius = r;
    maxRadius = maximum;
    step = radiusStep;
}

// A ring exactly at the maximum is still drawn: start 4, step 3 and maximum 10 draw 4, 7 and 10,
// then return 0. A radius of 0 or less draws nothing but still grows.
int WaveRing::draw(int shift) {
    if (radius > maxRadius)
        return 0;
    if (radius > 0) {
        // Shifts beyond 16 would overflow the blend; they smear as little as 16 does.
        const int s = std::clamp(shift, 0, 16);
        // With shift 3, centre 100 and px 180, the line ends at (100 + 180 * 7) >> 3 = 170.
        const int64_t keep = (int64_t{1} << s) - 1;
        auto smear = [&](int px, int py) {
            if (px < ViewState::clipLeft || px > ViewState::clipRight || py < ViewState::clipTop ||
                py > ViewState::clipBottom)
                return;
            const int colour = xgrScreen.getpixel(px, py);
            const int tx = static_cast<int>((centerX + px * keep) >> s);
            const int ty = static_cast<int>((centerY + py * keep) >> s);
            xgrScreen.line(px, py, tx, ty, colour);
        };
        int x = 0, y = radius, d = 1 - radius;
        while (x <= y) {
            // On the diagonal the swapped pair is the same point, so one pass is enough.
            for (int swap = 0; swap < (x != y ? 2 : 1); ++swap) {
                const int a = swap ? y : x, b = swap ? x : y;
                smear(centerX + a, centerY + b);
                smear(centerX - a, centerY + b);
                smear(centerX + a, centerY - b);
                smear(centerX - a, centerY - b);
            }
            if (d < 0) {
                d += 2 * x + 3;
            } else {
                d += 2 * (x - y) + 5;
                --y;
            }
            ++x;
        }
    }
    radius += step;
    return 1;
}
