// Dollies: a new dolly at a random place of its world, its random step, its drift and trail, the catch, the
// closeness code and the radar reading.
#include <cstdint>

#include "core/current_world.h"
#include "core/world_open.h"
#include "core/sound_effects.h"
#include "lib/zurur/xerrh.h"
#include "universe/ekt_dolly.h"
#include "universe/ekt_random.h"
#include "universe/ekt_travel_util.h"
#include "universe/universe_state.h"

// Moves dollies, keeps a trail of their past positions and turns distance to that trail into small
// codes. Quant steps a dolly in state 0: on the open current world it hands over to quant_move,
// otherwise it drifts, updates the trail and turns at random about once in 128 steps. Catching
// sets state 1, which stops the stepping and makes the closeness 0. The radar walks DollyList, so
// a dolly must be linked there as well as by ektLinkElement.
ektDolly::ektDolly() {
    type = 1;
    clearTrail();
}

ektDolly::ektDolly(ektWorld* w, int b) : world(w), bios(b) {
    type = 1;
    id = DollyIdCounter++;
    x = ektRandom(w->width);
    y = ektRandom(w->height);
    state = 0;
    newDirection();
    clearTrail();
    ektLinkElement(this);
}

void ektDolly::newDirection() {
    do {
        // Remainders 0 to 4 become steps 2 to -2; a draw of 2 and 2 gives no movement and is
        // repeated.
        uint32_t r1 = ektRandomValue();
        uint32_t r2 = ektRandomValue();
        dx = 2 - static_cast<int>(r1 % 5);
        dy = 2 - static_cast<int>(r2 % 5);
    } while (dx == 0 && dy == 0);
}

void ektDolly::clearTrail() {
    for (int i = 0; i < 10; ++i)
        trailX[i] = trailY[i] = -1;
    trailIndex = 0;
    trailCounter = 0;
}

bool ektWorld::hasDolly(int b) const {
    for (ektDolly* d = DollyList; d; d = ektNext(d))
        if (d->world == this && d->bios == b)
            return true;
    return false;
}

ektDolly* ektWorld::newDolly(int b) {
    // A world holds at most one dolly per bios; a second request makes nothing and uses up no id.
    if (hasDolly(b))
        return nullptr;
    auto* d = new ektDolly(this, b);
    ektLink(DollyList, d);
    return d;
}

void ektDolly::advance() {
    const int w = world ? world->width : 0;
    const int h = world ? world->height : 0;
    // The mask wraps in both directions and needs a size that is a power of two: at width 2048,
    // 2047 + 2 becomes 1 and 0 - 1 becomes 2047.
    x = w > 0 ? (x + dx) & (w - 1) : 0;
    y = h > 0 ? (y + dy) & (h - 1) : 0;
}

void ektDolly::trailStep() {
    // The counter runs from 1 to 19 and back to 0, so a point is stored every 20th call and the
    // ten points span about 200 steps.
    if (trailCounter != 0) {
        if (++trailCounter >= 20)
            trailCounter = 0;
        return;
    }
    trailX[trailIndex] = x;
    trailY[trailIndex] = y;
    trailIndex = (trailIndex + 1) % 10;
    trailCounter = 1;
}

void ektDolly::Quant() {
    if (state == 1 || state == 2)
        return;
    if (state != 0) {
        xtErrorLog.abort("ektDolly::DAST IN MEMORY...", 1, -1);
        return;
    }
    if (world && world->index == CurrentWorld && world_is_open) {
        quant_move();
        return;
    }
    advance();
    trailStep();
    if ((ektRandomValue() & 0x7f) == 0)
        newDirection();
}

int ektCatchDolly(ektDolly* dolly) {
    for (ektElement* e = ElementList; e; e = e->next) {
        if (e->type != 2)
            continue;
        auto* t = static_cast<ektTovrel*>(e);
        if (t == Gamer)
            continue;
        // Just the first order that is not a passage counts: passage, dolly makes the tovrel hunt,
        // while town, dolly does not.
        for (const ektOrder& o : t->orders) {
            if (o.targetType == EKT_TARGET_PASSAGE)
                continue;
            if (o.target == static_cast<ektTarget*>(dolly))
                t->huntGamer();
            break;
        }
    }
    dolly->state = 1;
    soundPlay(SOUND_LARVA, 0, 0);
    if (ektBunch* b = ektMainBunch(dolly->bios))
        b->status |= 1;
    return dolly->id;
}

int64_t ektTruncatedRoot(int64_t v) {
    if (v <= 0)
        return 0;
    int64_t r = 0;
    // Finds the root bit by bit without floating point. For v = 10, bit 4 leaves v = 6 and r = 4,
    // then bit 1 leaves v = 1 and r = 3.
    for (int64_t bit = int64_t(1) << 62; bit; bit >>= 2) {
        if (v >= r + bit) {
            v -= r + bit;
            r = (r >> 1) + bit;
        } else {
            r >>= 1;
        }
    }
    return r;
}

namespace {

int closenessCode(int64_t b) {
    if (b >= 4096) return 0;
    if (b >= 2048) return 1;
    if (b >= 1024) return 2;
    if (b >= 682) return 3;
    if (b >= 512) return 4;
    if (b >= 256) return 5;
    if (b >= 102) return 6;
    return 7;
}

}  // namespace

int ektDollyCloseness(ektDolly* dolly, int px, int py) {
    if (!dolly || dolly->state != 0 || dolly->id < 0 || dolly->id >= ektDollyRadarWidth)
        return 0;
    int64_t best = 32000;
    for (int i = 0; i < 10; ++i) {
        const int64_t ddx = int64_t(px) - dolly->trailX[i];
        const int64_t ddy = int64_t(py) - dolly->trailY[i];
        const int64_t d = ektTruncatedRoot(ddx * ddx + ddy * ddy);
        if (d < best)
            best = d;
    }
    // For id 2 at distance 300 the code is 5, shifted by 6 to 320.
    return static_cast<int>(static_cast<uint32_t>(closenessCode(best)) << (3 * dolly->id));
}

void ektDollyRadar(int px, int py, int& codes, int& mask) {
    uint32_t c = 0x80000000u;
    uint32_t m = 0;
    for (ektDolly* d = DollyList; d; d = ektNext(d)) {
        if (!d->world || d->world->index != CurrentWorld)
            continue;
        c |= static_cast<uint32_t>(ektDollyCloseness(d, px, py));
        // The mask bit ignores the state, so a caught dolly of this world shows up with code 0.
        if (d->id >= 0 && d->id < ektDollyRadarWidth)
            m |= 1u << d->id;
    }
    codes = static_cast<int>(c);
    mask = static_cast<int>(m);
}
