// Particle effects that draw single pixels moving in the world: clouds and vortices, splashes, trails flying to
// targets, and the invisible generators that leave clouds behind them; the step of a swarm particle.
#pragma once

#include <cstdint>

#include "core/world_object.h"
#include "core/math3d.h"

struct ParticleType;

// One particle of a cloud or one drop of a splash; all in 1/256 map units, colours in 1/256 palette indices.
struct ParticlePoint {
    int32_t x = 0, y = 0, z = 0;
    int32_t vx = 0, vy = 0, vz = 0;
    int32_t colour = 0, colourStep = 0;
};

// Visibility := 1 when the effect (its radius around its position) lies in the view.
void particleCheckVisible(BaseObject& o);
// Writes pixel colour >> 8 at the map point (1/256 units) when it falls inside the clip rectangle; wrapY: the
// flat view takes y the shorter way round the map.
void particlePlot(int32_t x, int32_t y, int32_t z, int32_t colour, bool wrapY);
// Writes pixel colour >> 8 at (sx, sy) when it lies strictly inside the clip rectangle (and the frame).
void particlePutPixel(int sx, int sy, int32_t colour);
// The flat view's screen point of a map point in 1/256 units.
void particleFlatPoint(int32_t x, int32_t y, bool wrapY, int& sx, int& sy);
// The game random generator's next state.
uint32_t particleGameDraw();

class ParticleObject : public BaseObject {
public:
    int32_t capacity = 0;
    int32_t life = 0, age = 0;
    int32_t mode = 0;  // 0 cloud, 1 vortex
    ParticlePoint* points = nullptr;

    explicit ParticleObject(int pointCount);
    ~ParticleObject() override;
    ParticleObject(const ParticleObject&) = delete;
    ParticleObject& operator=(const ParticleObject&) = delete;

    // A cloud of the type's particles along the segment from one point to the other (the shorter way round).
    void startBetween(const ParticleType& type, const Int3& from, const Int3& to);
    void startStream(int life, int speed, int firstRadius, int endRadius, int firstColor, int endColor,
                     const Int3& from, const Int3& to);
    // A vortex gathering to the point.
    void startRaw(int x, int y, int z, int radius, int life, int firstColor, int endColor, int xOffset);

    void Init(ObjectStack* pool) override;
    void Free() override;
    void Quant() override;
    void DrawQuant() override;

private:
    void startCloud(int lifeTime, int speed, int firstRadius, int endRadius, int firstColor, int endColor,
                    const Int3& from, const Int3& to);
};

class WaterParticleObject : public BaseObject {
public:
    int32_t capacity = 0;
    int32_t life = 0, firstPhase = 0, secondStep = 0, age = 0;
    int32_t gather = 0;
    int32_t centerX = 0, centerY = 0, centerZ = 0;  // 1/256
    int32_t spread = 0;
    ParticlePoint* drops = nullptr;

    explicit WaterParticleObject(int dropCount);
    ~WaterParticleObject() override;
    WaterParticleObject(const WaterParticleObject&) = delete;
    WaterParticleObject& operator=(const WaterParticleObject&) = delete;

    void start(int lifeTime, int firstPhaseLength, int spreadSpeed, int startRadius, int colour1, int colour2,
               int colour3, const Int3& point, int gatherFlag);

    void Init(ObjectStack* pool) override;
    void Free() override;
    void Quant() override;
    void DrawQuant() override;
};

// One point of a trail.
struct TrailPoint {
    uint8_t followOn = 0;
    uint8_t colour = 0;
    int32_t x = 0, y = 0;               // 1/256
    int32_t targetX = 0, targetY = 0;
    int32_t vx = 0, vy = 0;             // homing: velocity; linear: the second target
    int32_t pull = 0;
    uint16_t distance = 0;              // homing: previous distance; linear: remaining steps
    uint16_t secondSteps = 0;
};

class TargetParticleObject : public BaseObject {
public:
    uint8_t homing = 0;
    int32_t capacity = 0;
    int32_t pointCount = 0;
    int32_t life = 0, age = 0;
    int32_t centerX = 0, centerY = 0, centerZ = 0;  // 1/256
    int32_t fadeStart = 0, fadeStep = 0;
    TrailPoint* points = nullptr;

    explicit TargetParticleObject(int pointCapacity);
    ~TargetParticleObject() override;
    TargetParticleObject(const TargetParticleObject&) = delete;
    TargetParticleObject& operator=(const TargetParticleObject&) = delete;

    void start(const Int3& point, int lifeTime, int homingFlag);
    void addPoint(const Int3& point, int colour, int speed, int pull);
    void addFrom(const BaseObject& object, const Int3& point, int colour, int followOnFlag);

    void Init(ObjectStack* pool) override;
    void Free() override;
    void Quant() override;
    void DrawQuant() override;

private:
    void grow(int px, int py);
};

// ParticleGenerator steering flags.
enum GeneratorSteering : int32_t {
    STEER_ORBIT = 1,
    STEER_TARGET = 2,
    STEER_KICK = 4,
    STEER_OTHER_TURN = 8,
};

class ParticleGenerator : public BaseObject {
public:
    int32_t targetX = 0, targetY = 0, targetZ = 0;  // map units
    int32_t vx = 0, vy = 0, vz = 0;
    int32_t maxSpeed = 0, acceleration = 0;
    int32_t clamp = 0;
    int32_t steering = 0;
    int32_t pool = 0, particleType = 0;
    int32_t life = 0;
    int32_t orbit = 0;

    void start(int x, int y, int z, int tx, int ty, int tz, int vx, int vy, int vz, int kind);

    void Init(ObjectStack* pool) override;
    void Quant() override;
    void DrawQuant() override;
};

// A particle of a creature swarm.
struct ParticleUnit {
    int32_t x = 0, y = 0;  // 1/256
    int32_t z = 0;
    int32_t vx = 0, vy = 0, vz = 0;

    // One step toward the target with a random jitter around the base velocity.
    void aim(int tx, int ty, int z, int bx, int by, int vz, int speed);
};
