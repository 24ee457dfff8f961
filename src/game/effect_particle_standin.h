// Stand-in: the particle clouds, splashes, trails and generators of the effect pools (they end at once).
#pragma once

#include "game/world_object.h"
#include "terrain/math3d.h"

// A start method places the object and clears Status, then the first Quant marks it for removal,
// so a start is needed before each use.
class ParticleObject : public BaseObject {
public:
    explicit ParticleObject(int capacity) : capacity(capacity) {}
    // Kept from construction; no method here reads it or allocates by it.
    int capacity;
    void Init(ObjectStack* pool) override;
    // The bit is ORed in, so the other Status bits survive until the next start clears them all.
    void Quant() override { Status |= STATUS_REMOVE; }
    void startBetween(int life, int speed, int firstRadius, int endRadius, int firstColor, int endColor,
                      const Int3& from, const Int3& to);
    void startStream(int life, int speed, int firstRadius, int endRadius, int firstColor, int endColor,
                     const Int3& from, const Int3& to);
    void startRaw(int x, int y, int z, int radius, int life, int firstColor, int endColor, int xOffset);
};

// Unlike ParticleObject it has no start method, so nothing in this class sets its position or
// clears Status.
class WaterParticleObject : public BaseObject {
public:
    explicit WaterParticleObject(int capacity) : capacity(capacity) {}
    int capacity;
    void Init(ObjectStack* pool) override;
    void Quant() override { Status |= STATUS_REMOVE; }
};

class TargetParticleObject : public BaseObject {
public:
    explicit TargetParticleObject(int capacity) : capacity(capacity) {}
    int capacity;
    void Init(ObjectStack* pool) override;
    void Quant() override { Status |= STATUS_REMOVE; }
};

// Takes no capacity, so it can be default-constructed; start uses just x, y and z, and Quant ends
// it like the others.
class ParticleGenerator : public BaseObject {
public:
    void Init(ObjectStack* pool) override;
    void Quant() override { Status |= STATUS_REMOVE; }
    void start(int x, int y, int z, int tx, int ty, int tz, int vx, int vy, int vz, int kind);
};
