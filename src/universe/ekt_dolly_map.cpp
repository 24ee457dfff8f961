// The dolly's step while its world is open: drift, steering toward the nearest bait on the map, and the catch.
#include <cstdint>
#include <cstdlib>

#include "terrain/map_geometry.h"
#include "universe/ekt_actors.h"
#include "universe/ekt_dolly.h"
#include "universe/ekt_random.h"
#include "world/items_dispatcher.h"

namespace {

constexpr int BAIT_KIND = 26;
constexpr int CAUGHT_KIND = 25;
constexpr int BAIT_REACH = 80;

// 4 x n / d rounded half away from zero (d above 0).
int steer(int n, int d) {
    const int a = std::abs(4 * n);
    const int q = (2 * a + d) / (2 * d);
    return n < 0 ? -q : q;
}

}  // namespace

void ektDolly::quant_move() {
    advance();
    StuffObject* bait = nullptr;
    int bestD = 0, bestDx = 0, bestDy = 0;
    for (BaseObject* p = itemsDispatcher.tail; p; p = p->older) {
        if (p->ID != ID_ITEM)
            continue;
        auto* item = static_cast<StuffObject*>(p);
        if (item->itemCode != BAIT_KIND || !item->baitSet)
            continue;
        const int ddx = wrapDX(item->x - x);
        const int ddy = wrapDY(item->y - y);
        const int d = static_cast<int>(ektTruncatedRoot(int64_t(ddx) * ddx + int64_t(ddy) * ddy));
        if (!bait || d < bestD) {
            bait = item;
            bestD = d;
            bestDx = ddx;
            bestDy = ddy;
        }
    }
    if (bait && bestD < BAIT_REACH) {
        // A dolly right on its bait keeps its step (no direction to steer by) and is caught.
        if (bestD > 0) {
            dx = steer(bestDx, bestD);
            dy = steer(bestDy, bestD);
        }
        if (bestD == 0 || bestD < 2 * bait->radius) {
            bait->itemCode = CAUGHT_KIND;
            bait->param1 = ektCatchDolly(this);
            bait->set_color_id(11);
            bait->stop_light();
        }
    } else if ((ektRandomValue() & 0x7f) == 0) {
        newDirection();
    }
    trailStep();
}
