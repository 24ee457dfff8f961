// Fly farmers: a new fly farmer of a world, its random step, and the world's fly-farmer list.
#include "core/current_world.h"
#include "universe/ekt_actors.h"
#include "universe/ekt_random.h"
#include "universe/world_table.h"

ektFlyFarmer::ektFlyFarmer(ektWorld* w, int cropType) : world(w), crop(cropType) {
    type = 3;
    x = ektRandom(w ? w->width : 0);
    y = ektRandom(w ? w->height : 0);
    newDirection();
}

void ektFlyFarmer::newDirection() {
    do {
        const uint32_t r1 = ektRandomValue();
        const uint32_t r2 = ektRandomValue();
        dx = 2 - static_cast<int>(r1 % 5);
        dy = 2 - static_cast<int>(r2 % 5);
    } while (dx == 0 && dy == 0);
}

void ektFlyFarmer::link(ektFlyFarmer*& head) {
    next = nullptr;
    if (!head) {
        last = this;
        head = this;
        return;
    }
    ektElement* tail = head->last;
    last = tail;
    tail->next = this;
    head->last = this;
}

void ektFreeFlyFarmers(ektFlyFarmer*& head) {
    ektWorld* current = CurrentWorld >= 0 && CurrentWorld < 10 ? WorldTable[CurrentWorld] : nullptr;
    while (head) {
        ektFlyFarmer* f = head;
        head = static_cast<ektFlyFarmer*>(f->next);
        if (head) head->last = f->last;
        if (current) current->remove_target(f, EKT_TARGET_FLY_FARMER);
        delete f;
    }
}
