// Deformations: one deformation set played once around a world point, bending the picture already drawn.
#pragma once

#include "world/effects/sprite_set.h"
#include "core/world_object.h"
#include "core/math3d.h"

class DeformObject : public BaseObject {
public:
    int32_t mode = 1;           // 1 opaque displacement, 0 only over water
    int32_t framePosition = 0;  // steps into the set
    DeformSet* set = nullptr;

    void start(const Int3& point, int drawMode, DeformSet* s);

    void Init(ObjectStack* pool) override;
    void Quant() override;
    void DrawQuant() override;
};
