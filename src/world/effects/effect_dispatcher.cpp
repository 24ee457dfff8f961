// The effect dispatcher: pools built from "game.lst", the create operations, the per-frame step and release.
#include "world/effects/effect_dispatcher.h"

#include <string>

#include "world/effects/deform.h"
#include "world/effects/particle_objects.h"
#include "world/effects/explosion.h"
#include "world/effects/fireball.h"
#include "core/view_state.h"
#include "lib/zurur/xerrh.h"
#include "terrain/parser.h"
#include "terrain/vmap.h"

// Keeps a fixed stock of effect objects and lends them out during play. init builds the objects
// and sorts them into pools; a create call pops one, starts it and links it into both this list
// and gameObjectDispatcher, or returns null when the pool is empty. quant steps the linked effects
// and passes those marked STATUS_REMOVE to release, which unlinks them and pushes them back. close
// must come before free, since free drops the list without telling gameObjectDispatcher.
EffectDispatcher effectDispatcher;

int32_t particleViewX = 0, particleViewY = 0;
// Particle coordinates carry 8 fraction bits, so 0x80000 is the map width 2048 << 8. The height
// stays 0 until the first quant.
int32_t particleMapWidth = 0x80000, particleMapHeight = 0;

namespace {

int32_t readNumber(Parser& file) {
    int32_t v = 0;
    file >= v;
    return v;
}

int32_t readKey(Parser& file, const char* key) {
    file.find_key(key);
    return readNumber(file);
}

int32_t readCount(Parser& file, const char* key, int32_t max) {
    const int32_t n = readKey(file, key);
    // The count is checked before it sizes an array or bounds a loop.
    if (n < 0 || n > max)
        xtErrorLog.abort("Bad game.lst Count", 1, n, key);
    return n;
}

std::string nextFileName(Parser& file, const char* key) {
    file.find_key(key);
    const char* token = file.next_token();
    return token ? token : "";
}

// The object's class must match what the create calls cast to for the same pool. Pools 0 to 4 hold
// explosions whose mask type is the pool number.
GeneralObject* buildEffect(int pool) {
    switch (pool) {
        case 0: case 1: case 2: case 3: case 4: {
            auto* e = new ExplosionObject;
            xtAbortOnFailure(e->setMaskType(pool));
            return e;
        }
        case POOL_DEFORM: return new DeformObject;
        case POOL_PARTICLE_30: case POOL_PARTICLE_30B: return new ParticleObject(30);
        case POOL_TARGET_TRAIL: return new TargetParticleObject(5000);
        case POOL_SPLASH_30: return new WaterParticleObject(30);
        case POOL_FIRE_BALL: return new FireBallObject;
        case POOL_SPLASH_300: return new WaterParticleObject(300);
        case POOL_PARTICLE_500: return new ParticleObject(500);
        case POOL_GENERATOR: return new ParticleGenerator;
        default: return new ParticleObject(8);
    }
}

// Guards the casts to ParticleObject in the particle create calls; a pool holding another class
// must not be accepted here.
bool isParticlePool(int pool) {
    return pool == POOL_PARTICLE_30 || pool == POOL_PARTICLE_30B || pool == POOL_PARTICLE_500 ||
           pool == POOL_PARTICLE_8;
}

}  // namespace

int32_t particleVelocity(int32_t v, int32_t s) {
    // The shift is done unsigned, so a negative velocity keeps its sign without undefined
    // behaviour: -3 with shift 8 gives -768. The mask keeps the shift count in 0 to 31, so 33
    // shifts by 1.
    return static_cast<int32_t>(static_cast<uint32_t>(v) << (static_cast<uint32_t>(s) & 31u));
}

// Run it on an empty dispatcher, because the old array pointers are overwritten. The file is read
// in the order pool sizes, fire balls, deformations, particle types.
void EffectDispatcher::init(Parser& file) {
    UnitList::init(nullptr);
    totalPooled = 0;
    poolSizes = new int32_t[EFFECT_POOL_COUNT]();
    pools = new ObjectStack[EFFECT_POOL_COUNT];
    file.find_key("NumEffect");
    for (int i = 0; i < EFFECT_POOL_COUNT; ++i) {
        poolSizes[i] = readNumber(file);
        if (poolSizes[i] < 0 || poolSizes[i] > EFFECT_MAX_POOL)
            xtErrorLog.abort("Bad game.lst Count", 1, poolSizes[i], "NumEffect");
        // The sum sizes pooledObjects, so all the pool sizes must be read before the first object
        // is built.
        totalPooled += poolSizes[i];
    }
    pooledObjects = new GeneralObject*[static_cast<size_t>(totalPooled) + 1]();
    int at = 0;
    for (int p = 0; p < EFFECT_POOL_COUNT; ++p) {
        pools[p].init(poolSizes[p]);
        for (int i = 0; i < poolSizes[p]; ++i) {
            GeneralObject* o = buildEffect(p);
            o->Init(&pools[p]);
            // This array keeps hold of each object even while it is out of its pool, so open,
            // close and free reach those in play too.
            pooledObjects[at++] = o;
            pools[p].push(o);
        }
    }

    fireBallSetCount = readCount(file, "NumFireBallProcessType", EFFECT_MAX_SETS);
    fireBallSets = new SpriteSet[static_cast<size_t>(fireBallSetCount) + 1];
    for (int i = 0; i < fireBallSetCount; ++i) {
        const std::string name = nextFileName(file, "NameFireBallProcess");
        xtAbortOnFailure(fireBallSets[i].load(name.c_str()));
    }
    deformSetCount = readCount(file, "NumDeformProcessType", EFFECT_MAX_SETS);
    deformSets = new DeformSet[static_cast<size_t>(deformSetCount) + 1];
    for (int i = 0; i < deformSetCount; ++i) {
        const std::string name = nextFileName(file, "NameDeformProcess");
        xtAbortOnFailure(deformSets[i].load(name.c_str()));
    }
    particleTypeCount = readCount(file, "NumParticleProcessType", EFFECT_MAX_PARTICLE_TYPES);
    particleTypes = new ParticleType[static_cast<size_t>(particleTypeCount) + 1];
    for (int i = 0; i < particleTypeCount; ++i) {
        ParticleType& t = particleTypes[i];
        t.lifeTime = readKey(file, "LifeTime");
        const int32_t v = readKey(file, "Velocity");
        // The "Velocity" key is followed by two numbers, the value and its shift.
        const int32_t s = readNumber(file);
        t.velocity = particleVelocity(v, s);
        t.firstRadius = readKey(file, "FirstRadius");
        t.endRadius = readKey(file, "EndRadius");
        t.firstColor = readKey(file, "FirstColor");
        t.endColor = readKey(file, "EndColor");
        t.firstAlpha = readKey(file, "FirstAlpha");
        t.stepAlpha = readKey(file, "StepAlpha");
    }
}

// Each count is zeroed only after the loop that needs it. With the pointers nulled as well, a
// second call finds nothing to release.
void EffectDispatcher::free() {
    delete[] particleTypes;
    particleTypes = nullptr;
    particleTypeCount = 0;
    for (int i = 0; i < deformSetCount; ++i) deformSets[i].free();
    delete[] deformSets;
    deformSets = nullptr;
    deformSetCount = 0;
    for (int i = 0; i < fireBallSetCount; ++i) fireBallSets[i].free();
    delete[] fireBallSets;
    fireBallSets = nullptr;
    fireBallSetCount = 0;
    // The objects are deleted through this array and not through the pools, so one that never
    // returned to its pool is deleted too.
    for (int i = 0; i < totalPooled && pooledObjects; ++i) {
        pooledObjects[i]->Free();
        delete pooledObjects[i];
    }
    // The mask cache is shared by every explosion: released once, with the objects that used it.
    freeParticleMaskCache();
    if (pools)
        for (int p = 0; p < EFFECT_POOL_COUNT; ++p) pools[p].free();
    delete[] pooledObjects;
    pooledObjects = nullptr;
    delete[] poolSizes;
    poolSizes = nullptr;
    delete[] pools;
    pools = nullptr;
    totalPooled = 0;
    count = 0;
    tail = nullptr;
}

void EffectDispatcher::open(Parser&) {
    UnitList::open(nullptr);
    for (int i = 0; i < totalPooled; ++i) pooledObjects[i]->Open();
}

// Effects still in play are released first, and each release unlinks the tail, which ends the
// loop. Closing then covers the whole stock.
void EffectDispatcher::close() {
    while (tail) release(tail);
    for (int i = 0; i < totalPooled; ++i) pooledObjects[i]->Close();
}

// Both links are cut before the push; otherwise a later create call could pop an object that still
// sits in a list.
void EffectDispatcher::release(BaseObject* effect) {
    gameObjectDispatcher.disconnect(effect);
    disconnect(effect);
    if (effect->owner)
        effect->owner->push(effect);
}

void EffectDispatcher::quant() {
    // The view position and map size are refreshed before the effects step, in the same 8-bit
    // fraction units.
    particleViewX = ViewState::cameraX << 8;
    particleViewY = ViewState::cameraY << 8;
    particleMapWidth = 0x80000;
    particleMapHeight = MapRows << 8;
    for (BaseObject* e = tail; e; e = e->older) e->Quant();
    // Removal waits until the stepping pass is over, so no effect is unlinked by this function
    // while that pass walks the list.
    for (BaseObject* e = tail; e;) {
        // Read before release, which unlinks the effect.
        BaseObject* older = e->older;
        if (e->Status & STATUS_REMOVE)
            release(e);
        e = older;
    }
}

void EffectDispatcher::prepareDeformSets() {
    for (int i = 0; i < deformSetCount; ++i) deformSets[i].prepare();
}

// The two connections match the two that release cuts.
void EffectDispatcher::launch(BaseObject* effect) {
    connect(effect);
    gameObjectDispatcher.connect(effect);
}

ExplosionObject* EffectDispatcher::createExplosion(const Int3& point, int poolNumber, BaseObject* followed, int scale,
                                                   int growth) {
    // Only the low byte counts: -1 becomes 255 and is refused, so a negative number means no
    // explosion.
    const int p = poolNumber & 0xff;
    if (p > 4 || !pools)
        return nullptr;
    auto* e = static_cast<ExplosionObject*>(pools[p].pop());
    if (!e)
        return nullptr;
    // start runs before launch, so the lists receive an effect that is already set up.
    e->start(point, followed, scale, growth);
    launch(e);
    return e;
}

DeformObject* EffectDispatcher::createDeform(const Int3& point, int mode, int set) {
    // -1 becomes 255 here, which is refused unless more than 255 sets are loaded.
    const int n = set & 0xff;
    if (!pools || n >= deformSetCount)
        return nullptr;
    auto* e = static_cast<DeformObject*>(pools[POOL_DEFORM].pop());
    if (!e)
        return nullptr;
    e->start(point, mode, &deformSets[n]);
    launch(e);
    return e;
}

ParticleObject* EffectDispatcher::createParticleBetween(int type, const Int3& from, const Int3& to, int poolNumber) {
    // The type is read as a signed byte, so 255 becomes -1 and is refused. createParticleStream
    // reads it unsigned, where 200 stays 200.
    const int t = static_cast<int8_t>(type);
    const int p = poolNumber & 0xff;
    if (!pools || !isParticlePool(p) || t < 0 || t >= particleTypeCount)
        return nullptr;
    auto* e = static_cast<ParticleObject*>(pools[p].pop());
    if (!e)
        return nullptr;
    const ParticleType& k = particleTypes[t];
    e->startBetween(k, from, to);
    launch(e);
    return e;
}

ParticleObject* EffectDispatcher::createParticleStream(int type, const Int3& from, const Int3& to, int poolNumber,
                                                       int life) {
    const int t = type & 0xff;
    const int p = poolNumber & 0xff;
    if (!pools || !isParticlePool(p) || t >= particleTypeCount)
        return nullptr;
    auto* e = static_cast<ParticleObject*>(pools[p].pop());
    if (!e)
        return nullptr;
    const ParticleType& k = particleTypes[t];
    // The life comes from the caller; the type's own lifeTime and alpha values are not passed on.
    e->startStream(life, k.velocity, k.firstRadius, k.endRadius, k.firstColor, k.endColor, from, to);
    launch(e);
    return e;
}

ParticleObject* EffectDispatcher::createParticleRaw(int poolNumber, int x, int y, int z, int radius, int life,
                                                    int firstColor, int endColor, int xOffset) {
    // The pool number is not cut to a byte here, unlike in the other two particle calls.
    if (!pools || !isParticlePool(poolNumber))
        return nullptr;
    auto* e = static_cast<ParticleObject*>(pools[poolNumber].pop());
    if (!e)
        return nullptr;
    e->startRaw(x, y, z, radius, life, firstColor, endColor, xOffset);
    launch(e);
    return e;
}

FireBallObject* EffectDispatcher::createFireBall(const Int3& point, int set, BaseObject* followed, int scale,
                                                 int growth) {
    // As a signed byte, -1 or 255 gives no fire ball.
    const int n = static_cast<int8_t>(set);
    if (!pools || n < 0 || n >= fireBallSetCount)
        return nullptr;
    auto* e = static_cast<FireBallObject*>(pools[POOL_FIRE_BALL].pop());
    if (!e)
        return nullptr;
    e->start(point, followed, scale, growth, &fireBallSets[n]);
    launch(e);
    return e;
}

ParticleGenerator* EffectDispatcher::createGenerator(int x, int y, int z, int tx, int ty, int tz, int vx, int vy,
                                                     int vz, int kind) {
    if (!pools)
        return nullptr;
    auto* e = static_cast<ParticleGenerator*>(pools[POOL_GENERATOR].pop());
    if (!e)
        return nullptr;
    e->start(x, y, z, tx, ty, tz, vx, vy, vz, kind);
    launch(e);
    return e;
}

// A followed object takes the place of the point, which is then ignored. The effect sits 50 above
// either, and x and y are wrapped onto the map after the copy.
void placeEffect(BaseObject& effect, const Int3& point, const BaseObject* followed) {
    if (followed) {
        effect.x = followed->x;
        effect.y = followed->y;
        effect.z = followed->z;
    } else {
        effect.x = point.x;
        effect.y = point.y;
        effect.z = point.z;
    }
    effect.z += 50;
    effect.x &= 2047;
    effect.y &= MapRowMask;
}

void followEffect(BaseObject& effect, BaseObject*& followed) {
    if (!followed)
        return;
    // Once the followed object is marked for removal the caller's pointer is cleared, so it is not
    // read again after the object goes. The effect stays at its last position.
    if (followed->Status & STATUS_REMOVE) {
        followed = nullptr;
        return;
    }
    effect.x = followed->x;
    effect.y = followed->y;
    // Adds the same 50 as placeEffect, so the effect does not jump in height after its start.
    effect.z = followed->z + 50;
}
