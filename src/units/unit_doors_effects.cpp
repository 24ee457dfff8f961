// The two particle effects of a unit going through a passage: the body dissolving into a point and the
// body gathering again from a ring around it.
#include "world/effects/effect_dispatcher.h"
#include "core/game_random.h"
#include "core/object_pools.h"
#include "world/effects/particle_objects.h"
#include "terrain/color_id.h"
#include "terrain/fixed_tables.h"
#include "terrain/vmap.h"
#include "units/tovrel_unit.h"

namespace {

// Lifetime given to start() for a dissolving body, and for a gathering one whose caller passes no
// positive lifetime.
constexpr int TRAIL_LIFETIME = 120;

// Null when the dispatcher has no such pool; both effects then end without drawing.
TargetParticleObject* take_trail() {
    ObjectStack* pool = effectDispatcher.pool(POOL_TARGET_TRAIL);
    return pool ? static_cast<TargetParticleObject*>(pool->pop()) : nullptr;
}

// The map point of a triangle's middle on the body as it stands now.
Int3 triangle_point(const Object& unit, const ModelTriangle& t) {
    // The middle is scaled in the body's own axes first, then turned by A_l2g and moved to the
    // unit's place. x and y wrap at the map edge while z doesn't: x 2040 with an offset of 20
    // gives 2060 & 2047 = 12.
    const Real3 local(t.middle_x * unit.scale_size, t.middle_y * unit.scale_size, t.middle_z * unit.scale_size);
    const Real3 w = unit.A_l2g * local;
    return Int3((unit.x + round_to_int(w.x)) & 2047, (unit.y + round_to_int(w.y)) & MapRowMask,
                unit.z + round_to_int(w.z));
}

// Ids from COLOR_ID_COUNT up take entry 1, so the lookup stays inside the table.
int triangle_colour(const ModelTriangle& t) { return ColorIdTable[t.color_id < COLOR_ID_COUNT ? t.color_id : 1].base; }

}  // namespace

// Two points start from each model triangle, then the capacity left over is filled with points
// scattered around `point`, so a unit without a model still shows the effect. Out of view nothing
// is taken from the pool.
void TovrelUnit::dissolve(const Int3& point, int radius) {
    if (!inView) return;
    TargetParticleObject* trail = take_trail();
    if (!trail) return;
    trail->start(point, TRAIL_LIFETIME, 1);
    if (model && model->triangles) {
        for (int i = 0; i < model->num_poly; ++i) {
            const ModelTriangle& t = model->triangles[i];
            const Int3 from = triangle_point(*this, t);
            for (int k = 0; k < 2; ++k)
                trail->addPoint(from, triangle_colour(t), 256 + static_cast<int>(gameRandom(768)), 64);
        }
    }
    // At least 1, because a negative radius would turn into a huge unsigned bound for gameRandom.
    const int spread = radius > 0 ? radius : 1;
    // Ends only because addPoint raises pointCount.
    while (trail->pointCount < trail->capacity) {
        const int a = static_cast<int>(gameRandom(4096));
        const int d = static_cast<int>(gameRandom(static_cast<uint32_t>(spread)));
        const Int3 from((point.x + round_to_int(d * fixed_cos(a))) & 2047,
                        (point.y + round_to_int(d * fixed_sin(a))) & MapRowMask, point.z);
        trail->addPoint(from, 255 - static_cast<int>(gameRandom(16)), 256 + static_cast<int>(gameRandom(768)), 64);
    }
    effectDispatcher.connect_global(trail);
}

// Pairs each body point with its own target on a ring around `point`, so it fills the TrailPoint
// records itself instead of calling addPoint. Without triangles the trail is still connected, with
// no points added here.
void TovrelUnit::materialise(const Int3& point, int radius, int lifetime) {
    if (!inView) return;
    TargetParticleObject* trail = take_trail();
    if (!trail) return;
    const int life = lifetime > 0 ? lifetime : TRAIL_LIFETIME;
    trail->start(point, life, 0);
    if (model && model->triangles && model->num_poly > 0) {
        // The divisor of the ring angle below; the num_poly check keeps it above zero.
        const int count = 2 * model->num_poly;
        const int first = static_cast<int>(gameRandom(4096));
        const int spread = radius > 0 ? radius : 1;
        int n = 0;
        for (int i = 0; i < model->num_poly; ++i) {
            const ModelTriangle& t = model->triangles[i];
            const Int3 from = triangle_point(*this, t);
            for (int k = 0; k < 2 && trail->pointCount < trail->capacity; ++k, ++n) {
                // Spaces the targets evenly over a turn of 4096 from a random start: with 4
                // triangles count is 8, so n = 3 and first = 3000 give 4536 & 4095 = 440. If
                // capacity ends the loop early, part of the ring stays empty.
                const int a = (first + n * 4096 / count) & 4095;
                const int d = spread + static_cast<int>(gameRandom(static_cast<uint32_t>(spread)));
                TrailPoint& p = trail->points[trail->pointCount++];
                p = TrailPoint{};
                p.colour = static_cast<uint8_t>(triangle_colour(t));
                // Trail coordinates are map units times 256, so wrapping comes before the scaling:
                // 12 becomes 3072.
                p.x = (from.x & 2047) * 256;
                p.y = from.y * 256;
                p.targetX = ((point.x + round_to_int(d * fixed_cos(a))) & 2047) * 256;
                p.targetY = ((point.y + round_to_int(d * fixed_sin(a))) & MapRowMask) * 256;
                p.distance = static_cast<uint16_t>(life);
            }
        }
        // Targets lie from spread up to twice spread away, so this radius takes in the whole ring.
        trail->radius = 2 * spread;
    }
    effectDispatcher.connect_global(trail);
}
