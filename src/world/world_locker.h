// The world locker of world 7 (ClefObject): one object that a bullet destroys, which lets the world's sensors
// react; and its list, which owns the locker's memory while the world is open.
#pragma once

#include "core/object_lists.h"
#include "dynamics/moving_object.h"
#include "terrain/object.h"

class ClefObject : public MovingObject {
public:
    // ObjectID 0x200, Status 0.
    void Init() override;
    // Off screen nothing; put on the ground when it comes on screen, then a motion step.
    void Quant() override;
    // A bullet destroys it.
    void Touch(GeneralObject* other) override;
    // Every bullet and jump ball on screen is tested against it.
    int TestCollisions() override;
};

class ClefList : public UnitBaseListType {
public:
    ClefObject* locker = nullptr;  // owned; made in world 7 only

    // World 7: the locker at one of three places, chosen by a random value.
    void Open() override;
    // Unlinks the locker; its memory is released by Close.
    void FreeUnit(BaseObject* object) override;
    // Base close, then the locker's memory is released.
    void Close() override;
};
extern ClefList clefList;

// The three places of the locker in world 7, chosen by (r mod 24) / 8.
constexpr int CLEF_PLACES[3][2] = {{808, 1630}, {699, 1785}, {1188, 1843}};
constexpr int CLEF_WORLD = 7;
