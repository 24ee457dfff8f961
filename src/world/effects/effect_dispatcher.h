// The effect dispatcher: fifteen pools of effect objects, the shared sprite, deformation and particle tables.
#pragma once

#include <cstdint>

#include "core/object_lists.h"
#include "core/object_pools.h"
#include "world/effects/sprite_set.h"
#include "core/math3d.h"

class Parser;

// One particle type of "game.lst".
struct ParticleType {
    int32_t lifeTime = 0;     // frames
    int32_t velocity = 0;     // v << s, 1/256 map units per frame
    int32_t firstRadius = 0, endRadius = 0;
    int32_t firstColor = 0, endColor = 0;
    int32_t firstAlpha = 0, stepAlpha = 0;
};

constexpr int EFFECT_POOL_COUNT = 15;
// Pools by their use.
enum EffectPool : int {
    POOL_EXPLOSION_0 = 0,  // .. 4: explosions of mask types 0..4
    POOL_DEFORM = 5,
    POOL_PARTICLE_30 = 6,
    POOL_TARGET_TRAIL = 7,
    POOL_SPLASH_30 = 8,
    POOL_FIRE_BALL = 9,
    POOL_SPLASH_300 = 10,
    POOL_PARTICLE_30B = 11,
    POOL_PARTICLE_500 = 12,
    POOL_GENERATOR = 13,
    POOL_PARTICLE_8 = 14,
};

// Largest counts of the "game.lst" effect sections; larger ones are refused.
constexpr int EFFECT_MAX_POOL = 4096;
constexpr int EFFECT_MAX_SETS = 256;
constexpr int EFFECT_MAX_PARTICLE_TYPES = 256;

class ExplosionObject;
class FireBallObject;
class DeformObject;
class ParticleObject;
class ParticleGenerator;

class EffectDispatcher : public UnitList {
public:
    int32_t deformSetCount = 0;
    DeformSet* deformSets = nullptr;
    int32_t fireBallSetCount = 0;
    SpriteSet* fireBallSets = nullptr;
    int32_t particleTypeCount = 0;
    ParticleType* particleTypes = nullptr;

    // Life cycle: game data (init from "game.lst", free), world (open, close), one step per world quant.
    void init(Parser& gameList);
    void free();
    void open(Parser& levelList);
    void close();
    void quant();
    // Takes the effect out of play and returns it to its pool.
    void release(BaseObject* effect);
    // Converts every deformation set's steps to the frame buffer's row stride.
    void prepareDeformSets();

    // The pool of that number (null outside 0..14 or before init).
    ObjectStack* pool(int n) { return n >= 0 && n < EFFECT_POOL_COUNT && pools ? &pools[n] : nullptr; }

    // Create operations: null when the pool is empty (or the number is out of range); nothing else happens then.
    ExplosionObject* createExplosion(const Int3& point, int pool, BaseObject* followed, int scale, int growth);
    DeformObject* createDeform(const Int3& point, int mode, int set);
    ParticleObject* createParticleBetween(int type, const Int3& from, const Int3& to, int pool);
    ParticleObject* createParticleStream(int type, const Int3& from, const Int3& to, int pool, int life);
    ParticleObject* createParticleRaw(int pool, int x, int y, int z, int radius, int life, int firstColor,
                                      int endColor, int xOffset);
    FireBallObject* createFireBall(const Int3& point, int set, BaseObject* followed, int scale, int growth);
    ParticleGenerator* createGenerator(int x, int y, int z, int tx, int ty, int tz, int vx, int vy, int vz, int kind);

private:
    void launch(BaseObject* effect);
};

extern EffectDispatcher effectDispatcher;

// Particle frame constants refreshed by every effects step: view centre and map size in 1/256 map units.
extern int32_t particleViewX, particleViewY;
extern int32_t particleMapWidth, particleMapHeight;

// "Velocity" v and shift s as stored: v shifted left by s modulo 32, done on the unsigned bit pattern.
int32_t particleVelocity(int32_t v, int32_t s);

// Puts a starting effect at the followed object (at the point when none), 50 above it, wrapped onto the map.
void placeEffect(BaseObject& effect, const Int3& point, const BaseObject* followed);

// Keeps a running effect 50 above the object it follows; lets go of the object once it is being removed.
void followEffect(BaseObject& effect, BaseObject*& followed);
