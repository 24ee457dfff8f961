// Explosions: a particle-map cloud at a point or on a moving object, blended over the terrain.
#pragma once

#include "world/effects/particle_map.h"
#include "core/world_object.h"
#include "core/math3d.h"

class ExplosionObject : public BaseObject {
public:
    int32_t scale = 0x8000;   // 0x8000: the field at its own size
    int32_t growth = 0;       // added to the scale every frame
    int32_t maskSize = 0;     // the larger of the field's sides
    BaseObject* followed = nullptr;
    ParticleMapProcess process;

    // Sets up the process for mask type t (pool build time).
    XLoadStatus setMaskType(int t);
    void start(const Int3& point, BaseObject* followedObject, int startScale, int startGrowth);

    void Init(ObjectStack* pool) override;
    void Free() override;
    void Quant() override;
    void DrawQuant() override;
};
