// Stand-in: the particle effects of the pools take their place and end in their first step.
#include "game/effect_particle_standin.h"

#include "terrain/vmap.h"

namespace {
// Wraps x into 0..2047 and masks y with MapRowMask, so x = 2050 becomes 2 and x = -1 becomes 2047;
// z is stored as given. Status = 0 also drops the STATUS_REMOVE bit that an earlier Quant left on
// a reused object.
void startAt(BaseObject& o, int x, int y, int z) {
    o.x = x & 2047;
    o.y = y & MapRowMask;
    o.z = z;
    o.Status = 0;
}
}  // namespace

void ParticleObject::Init(ObjectStack* pool) {
    // The base Init runs first, so nothing it writes can replace the ID set after it.
    GeneralObject::Init(pool);
    ID = ID_EFFECT;
}
// Only the start point counts here; the other arguments have no effect.
void ParticleObject::startBetween(int, int, int, int, int, int, const Int3& from, const Int3&) {
    startAt(*this, from.x, from.y, from.z);
}
void ParticleObject::startStream(int, int, int, int, int, int, const Int3& from, const Int3&) {
    startAt(*this, from.x, from.y, from.z);
}
void ParticleObject::startRaw(int x, int y, int z, int, int, int, int, int) { startAt(*this, x, y, z); }

void WaterParticleObject::Init(ObjectStack* pool) {
    GeneralObject::Init(pool);
    ID = ID_EFFECT;
}
void TargetParticleObject::Init(ObjectStack* pool) {
    GeneralObject::Init(pool);
    ID = ID_EFFECT;
}
void ParticleGenerator::Init(ObjectStack* pool) {
    GeneralObject::Init(pool);
    ID = ID_EFFECT;
}
void ParticleGenerator::start(int x, int y, int z, int, int, int, int, int, int, int) { startAt(*this, x, y, z); }
