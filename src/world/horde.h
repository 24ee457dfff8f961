// Hordes: swarms of points that chase a nearby vehicle within a leash around their home, the horde nests that
// release them when hit, their two lists, and the integer vector steps they steer by.
#pragma once

#include <cstdint>

#include "core/math3d.h"
#include "dynamics/moving_object.h"
#include "world/effects/particle_objects.h"
#include "core/object_lists.h"
#include "terrain/object.h"

class TovrelUnit;

// Integer part of the Euclidean length of an integer vector.
int vector_length(const Int3& v);
// Each component times 1/divisor, rounded half away from zero (a zero divisor gives the zero vector).
Int3 vector_div_round(const Int3& v, int divisor);

// One point of a swarm: a swarm particle (x, y, z in map units times 256, and its velocity), its colour value
// (times 256) and one value kept with it.
struct HordePoint {
    ParticleUnit particle;
    int32_t colour = 0;
    int32_t kept = 0;
};
static_assert(sizeof(HordePoint) == 32, "a swarm point is 32 bytes");

constexpr int HORDE_POINTS = 200;
constexpr int HORDE_SPAWN = 3;   // state: spawn the points on the next step on screen
constexpr int HORDE_ACTIVE = 4;  // state: the points exist
constexpr int HORDE_LIFE = 150;  // frames on screen of a limited horde

class HordeObject : public BaseObject {
public:
    int32_t state = 0;
    int32_t maxSpeed = 0;
    int32_t acceleration = 0;
    TovrelUnit* target = nullptr;     // the vehicle it chases, or none
    int32_t pointCount = 0;
    HordePoint* points = nullptr;     // HORDE_POINTS, made by Init, released by Free
    int32_t damage = 0;               // 16.16, per touch
    int32_t vx = 0, vy = 0, vz = 0;
    int32_t sight = 0;                // leash radius around home and search radius
    int32_t limited = 0;              // released by a unit's weapon: dies after HORDE_LIFE frames on screen
    int32_t homeX = 0, homeY = 0, homeZ = 0;
    int32_t life = 0;

    HordeObject() = default;
    HordeObject(const HordeObject&) = delete;
    HordeObject& operator=(const HordeObject&) = delete;
    ~HordeObject() override { Free(); }

    void Init() override;   // base init, then the point array
    void Free() override;   // releases the point array
    void Quant() override;
    void Touch(GeneralObject* other) override;
    void DrawQuant() override;

    // Starts the horde at a point: radius, two values that play no part in its behaviour, and the unit whose
    // weapon released it (only whether there is one counts).
    void init_at(int x, int y, int z, int radius, int value1, int value2, const GeneralObject* limiter);

    // Whether a vehicle may be chased: none of the contact bits 0x01, 0x02, 0x04, 0x10, collisions on, not
    // cloaked and not disguised.
    static bool can_chase(const TovrelUnit& unit);

private:
    void spawn_points();
    // The steering of an active horde: the chase checks and the leash to home; false when the target was
    // marked for removal (it is dropped and nothing else happens). `onScreen`: a zero-length steering vector
    // keeps the velocity instead of stopping it.
    bool steer(bool onScreen);
    // Within the barrier's reach: driven straight away from it at the maximum speed (standing still exactly on
    // its centre). Returns false when the barrier is farther.
    bool flee_barrier(const Int3& barrier);
    void move();
    void find_target();
};

class HordeList : public UnitBaseListType {
public:
    // The population of the world that opens (single play: worlds 6 and 9; network games: by the tide).
    void Open() override;
    // A new horde, Init done, in this list and the all-objects list.
    HordeObject* create_horde();
};
extern HordeList hordeList;

// A horde nest: sits on the ground, pulses, and releases a horde where it stood when something hits it.
class HordeSource : public MovingObject {
public:
    int32_t hordeValue = 0;    // handed on to its horde
    int32_t hordeRadius = 0;
    int32_t phase = 0;         // pulse, 0-4095
    int32_t modelIndex = 0;

    void Quant() override;
    void Touch(GeneralObject* other) override;
    void DrawQuant() override;
    int TestCollisions() override;

    // Set-up at a point: the model, at rest on the ground at that height, a horde of that radius and value.
    void init(int x, int y, int z, int model, int radius, int value);
};

class HordeSourceList : public UnitBaseListType {
public:
    // Cleared, then the population of the world that opens (single play: worlds 0 to 3; network games: by the
    // tide).
    void Open() override;
    // Every nest's step, then every nest marked for removal releases its horde and is freed.
    void Quant() override;
    // A new nest, Init done, in this list and the all-objects list.
    HordeSource* create_nest();
};
extern HordeSourceList hordeSourceList;
