// Horde nests: the set-up on the ground, the pulse, the hit by a bullet, a jump ball or a vehicle, and the list
// that populates the first worlds and releases a horde for every nest hit during its step.
#include <cstdint>

#include "core/current_world.h"
#include "terrain/object_dynamics.h"
#include "terrain/map_geometry.h"
#include "network/net_connect.h"
#include "terrain/fixed_tables.h"
#include "terrain/model_catalogue.h"
#include "terrain/vmap.h"
#include "world/unit_calls.h"
#include "world/universe_calls.h"
#include "world/bullet_object.h"
#include "world/creature_population.h"
#include "world/horde.h"
#include "world/jump_ball.h"

// Turns a hit on a nest into a horde in two stages. Open creates the nests and places them; each
// list step then moves them, and a contact marks the nest with STATUS_REMOVE. A second pass starts
// a horde with the marked nest's position, radius and value and frees the nest, so none disappears
// while its own collision test or the stepping loop still uses it.
HordeSourceList hordeSourceList;

namespace {

constexpr int WORLD_NESTS = 32;
constexpr int NEST_HEIGHT = 270;
constexpr int NEST_HORDE_RADIUS = 20;
constexpr int NEST_HORDE_VALUE = 60;
constexpr int NEST_HORDE_SECOND_VALUE = 400;
// A sixteenth of the 4096 phase values, so a full pulse takes 16 steps.
constexpr int NEST_PULSE_STEP = 256;

// Whether the unit that made the object is the one this program drives.
bool locallyOwned(const GeneralObject* object) {
    // Stays null for other kinds of object and for a bullet without a shooter; the answer is then
    // false.
    const GeneralObject* owner = nullptr;
    switch (object->ID) {
    case ID_TOVREL: owner = object; break;
    case ID_BULLET: owner = static_cast<const BulletObject*>(object)->shooter; break;
    case ID_JUMP_BALL: {
        const TovrelUnit* thrower = static_cast<const JumpBallObject*>(object)->thrower;
        owner = worldUnitBody(thrower);
        break;
    }
    default: break;
    }
    return owner && (owner->Status & STATUS_DRIVEN_HERE);
}

}  // namespace

void HordeSource::init(int px, int py, int pz, int model, int r, int value) {
    ID = ID_HORDE_NEST;
    modelIndex = model;
    // An index outside the model list skips the copy; the rest of the set-up still runs.
    if (model >= 0 && model < modelList.count) copy_state(modelList.get(model));
    // The mask wraps the column into 0 to 2047: 2050 becomes 2 and -1 becomes 2047.
    x = px & 2047;
    y = wrapMapRow(py);
    z = pz;
    check_visible();
    set_active(0);
    switch_analysis(1);
    Status = 0;
    set_color_id(7);
    place(1, x, y, z, 0, 0, 0);
    phase = 0;
    hordeRadius = r;
    hordeValue = value;
}

void HordeSource::Quant() {
    if (Status & STATUS_REMOVE) return;
    check_visible();
    if (Visibility) motion_quant();
    // Runs off screen too, unlike the motion. The mask closes the circle: 3840 + 256 = 4096
    // becomes 0.
    phase = (phase + NEST_PULSE_STEP) & 4095;
}

void HordeSource::DrawQuant() {
    // Scales from the stored base size, not from the last frame's result, so the pulse does not
    // build up.
    scale_size = scale_size_copy * (1.0 + 0.125 * fixed_sin(phase));
    render_horde();
}

int HordeSource::TestCollisions() {
    // Bullets are no bodies: a light pair by the 3-D distance, both touched, the nest first.
    for (BaseObject* p = bulletList.tail; p; p = p->older) {
        if (p->Visibility != 1) continue;
        const int64_t dx = wrapDX(p->x - x), dy = wrapDY(p->y - y), dz = int64_t{p->z} - z;
        // Squares are compared in 64 bits, without a root. Radii 20 and 5 touch below 625; exactly
        // 25 apart is no contact.
        const int64_t r = int64_t{BaseObject::radius} + p->radius;
        if (dx * dx + dy * dy + dz * dz >= r * r) continue;
        dynamicState |= DS_COLLISION;
        p->dynamicState |= DS_COLLISION;
        Touch(p);
        p->Touch(this);
    }
    for (BaseObject* p = jumpBallList.tail; p; p = p->older)
        if (p->Visibility == 1) collide(*static_cast<JumpBallObject*>(p));
    return 0;
}

void HordeSource::Touch(GeneralObject* other) {
    if (!other || (Status & STATUS_REMOVE)) return;
    if (other->ID != ID_BULLET && other->ID != ID_TOVREL && other->ID != ID_JUMP_BALL) return;
    // A marked nest ignores later touches, so several hits in one step count as one event and
    // release one horde.
    Status |= STATUS_REMOVE;
    if (locallyOwned(other)) worldCheckTabuTasks(EKT_TASK_EVENT_HIVE_DESTROYED, 1, 0, 0);
}

HordeSource* HordeSourceList::create_nest() {
    auto* n = new HordeSource;
    n->Init();
    Connect(n);
    return n;
}

void HordeSourceList::Open() {
    UnitListType::Open();
    int n = 0;
    if (net_game_on) {
        creature_draws_start(DRAWS_NESTS);
        n = creature_tide_count(+1);
    } else if (CurrentWorld >= 0 && CurrentWorld <= 3) {
        n = WORLD_NESTS;
    }
    if (n <= 0) return;
    const int model = modelList.find("Horde");
    for (int i = 0; i < n; ++i) {
        int px = 0, py = 0;
        creature_place(px, py);
        create_nest()->init(px, py, NEST_HEIGHT, model, NEST_HORDE_RADIUS, NEST_HORDE_VALUE);
    }
}

void HordeSourceList::Quant() {
    for (BaseObject* p = tail; p; p = p->older) p->Quant();
    for (BaseObject* p = tail; p;) {
        auto* nest = static_cast<HordeSource*>(p);
        // The next nest is taken before FreeUnit can invalidate this one.
        p = p->older;
        if (!(nest->Status & STATUS_REMOVE)) continue;
        // The null limiter makes this a horde without the limited life of a weapon's horde.
        hordeList.create_horde()->init_at(nest->x, nest->y, nest->z, nest->hordeRadius, nest->hordeValue,
                                          NEST_HORDE_SECOND_VALUE, nullptr);
        FreeUnit(nest);
    }
}
