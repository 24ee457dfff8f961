// Dollies: a new dolly at a random place of its world, its random step, and the dolly list.
#include "universe/ekt_random.h"
#include "universe/universe_state.h"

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
    if (hasDolly(b))
        return nullptr;
    auto* d = new ektDolly(this, b);
    ektLink(DollyList, d);
    return d;
}
