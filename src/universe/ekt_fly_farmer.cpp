// Fly farmers: a new fly farmer of a world, its random step, its drift and crop, and the world's fly-farmer list.
#include <cstdlib>

#include "core/current_world.h"
#include "core/world_open.h"
#include "lib/zurur/xerrh.h"
#include "universe/ekt_actors.h"
#include "universe/ekt_random.h"
#include "universe/ekt_travel_util.h"
#include "universe/universe_state.h"
#include "universe/world_table.h"
#include "world/universe_calls.h"

namespace {

// Steps after which a fly farmer may grow its crop, and after which it stops being anyone's target.
constexpr int GROWING_AGE = 200;
constexpr int OLD_AGE = 5400;
// The most units of a crop that one cargo item holds.
constexpr int CROP_CAP = 10;
// How near (in x and in y) a tovrel must be to receive a crop.
constexpr int CROP_REACH = 511;

// Whether the tovrel may receive the fly farmer's crop.
bool receivesCrop(const ektTovrel* t, const ektFlyFarmer* f) {
    if (t->world != f->world || t->kind == EKT_GAMER || t->kind == EKT_FORMER_GAMER)
        return false;
    if (t->status != EKT_STATUS_TRAVELLING)
        return false;
    if (t->kind == EKT_TRADER && (!t->car || t->car->colour != 1))
        return false;
    return std::abs(t->x - f->x) <= CROP_REACH && std::abs(t->y - f->y) <= CROP_REACH;
}

}  // namespace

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

void ektFlyFarmer::Quant() {
    if (world && world->index == CurrentWorld && world_is_open)
        return;
    const int w = world ? world->width : 0;
    const int h = world ? world->height : 0;
    x = w > 0 ? (x + dx) & (w - 1) : 0;
    y = h > 0 ? (y + dy) & (h - 1) : 0;
    ++steps;
    if (steps > GROWING_AGE && cropLeft > 0 && ektRandom(144) == 0)
        GrowCorn();
    if (steps > OLD_AGE) {
        if (world)
            world->remove_target(this, EKT_TARGET_FLY_FARMER);
        if ((ektRandomValue() & 0xff) == 0)
            newDirection();
        return;
    }
    if (ektRandom(10) == 0 && world)
        world->remove_target(this, EKT_TARGET_FLY_FARMER);
    if ((ektRandomValue() & 0xff) == 0)
        newDirection();
}

void ektFlyFarmer::GrowCorn() {
    // A crop of a type the universe does not hold grows nothing.
    ektItem* item = ektNewCargoItem(crop);
    if (!item)
        return;
    item->x = x;
    item->y = y;
    item->param2 = 1 + ektRandom(5);
    --cropLeft;
    ektTovrel* receiver = nullptr;
    for (ektElement* e = ElementList; e && !receiver; e = e->next)
        if (e->type == 2 && receivesCrop(static_cast<ektTovrel*>(e), this))
            receiver = static_cast<ektTovrel*>(e);
    if (receiver) {
        ektItem* held = nullptr;
        for (ektItem* i = receiver->cargo; i && !held; i = ektNext(i))
            if (i->type == crop)
                held = i;
        if (held) {
            held->param2 += 1 + ektRandom(5);
            if (held->param2 > CROP_CAP)
                held->param2 = CROP_CAP;
            delete item;
        } else if (!receiver->addCargo(item, 1)) {
            delete item;
            xtErrorLog.abort("ektFlyFarmer::GrowCorn : don't add CORN", 1, -1);
        }
        receiver->set_target(this, EKT_TARGET_FLY_FARMER);
        return;
    }
    item->param2 = 1;
    if (world)
        ektLink(world->items, item);
    else
        delete item;
}

// The world's sky farmers take the fly farmers of the current world when it opens and give them back when it
// closes by these.
static const bool worldFlyFarmersLinked = [] {
    worldUniverseCalls.takeFlyFarmers = [] {
        std::vector<FlyFarmerState> farmers;
        ektWorld* world = CurrentWorld >= 0 && CurrentWorld < 10 ? WorldTable[CurrentWorld] : nullptr;
        if (!world) return farmers;
        for (ektFlyFarmer* f = world->flyFarmers; f; f = static_cast<ektFlyFarmer*>(f->next))
            farmers.push_back({f->x, f->y, f->dx, f->dy, f->crop, f->cropLeft, f->steps});
        ektFreeFlyFarmers(world->flyFarmers);
        return farmers;
    };
    worldUniverseCalls.keepFlyFarmer = [](const FlyFarmerState& s) {
        ektWorld* world = CurrentWorld >= 0 && CurrentWorld < 10 ? WorldTable[CurrentWorld] : nullptr;
        if (!world) return;
        auto* f = new ektFlyFarmer(world, s.crop);
        f->steps = s.steps;
        f->cropLeft = s.cropLeft;
        f->dx = s.dx;
        f->dy = s.dy;
        f->x = s.x;
        f->y = s.y;
        f->link(world->flyFarmers);
    };
    return true;
}();
