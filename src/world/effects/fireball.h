// Fire balls: one sprite set played once at a point or on a moving object.
#pragma once

#include "world/effects/sprite_set.h"
#include "core/world_object.h"
#include "core/math3d.h"

class FireBallObject : public BaseObject {
public:
    int32_t scale = 0x8000;   // 1/256: 256 draws the set at its own size
    int32_t growth = 0;
    int32_t setWidth = 0;
    BaseObject* followed = nullptr;
    const SpriteSet* set = nullptr;
    int32_t framePosition = 0;

    void start(const Int3& point, BaseObject* followedObject, int startScale, int startGrowth, const SpriteSet* s);

    void Init(ObjectStack* pool) override;
    void Quant() override;
    void DrawQuant() override;
};
