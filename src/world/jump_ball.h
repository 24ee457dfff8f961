// Jump balls: the balls a weapon slot throws, which fly as bodies and burst where they land, and their list.
#pragma once

#include <cstdint>

#include "core/object_lists.h"
#include "dynamics/moving_object.h"
#include "terrain/object.h"

struct BulletControlType;
class TovrelUnit;

class JumpBallObject : public MovingObject {
public:
    int32_t recordIndex = 0;
    int32_t mode = 0;         // the record's "TargetMode": 1 throws backwards and burns, others burst
    int32_t damage = 0;       // 16.16
    int32_t damageStep = 0;   // 16.16, taken off every frame while the damage stays above it
    int32_t craterType = 0;
    TovrelUnit* thrower = nullptr;   // the unit whose slot threw it, or none

    void Init() override;
    void Quant() override;
    void Touch(GeneralObject* other) override;

    // Thrown from a point along a 3 by 3 direction matrix (column 0 the forward axis) with the record's kind, by
    // `thrower` or none whose speed adds to the throw (a weapon slot throws from its launch point along its launch
    // orientation).
    void launch(const Int3& point, const Matrix33& direction, const BulletControlType& record, TovrelUnit* thrower);

private:
    void burst();
};

class JumpBallList : public UnitBaseListType {
public:
    // A new jump ball, Init done, in this list and the all-objects list.
    JumpBallObject* create_jump_ball();
};
extern JumpBallList jumpBallList;
