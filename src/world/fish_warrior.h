// Fish warriors: bodies that swim after the player's vehicle and explode on contact, and their list, which owns
// them in one array while a world is open.
#pragma once

#include <cstdint>

#include "core/math3d.h"
#include "core/object_lists.h"
#include "dynamics/moving_object.h"
#include "terrain/object.h"

class TovrelUnit;

enum FishWarriorMode : int32_t { FISH_ROAM = 0, FISH_HUNT = 1, FISH_CHASE = 2 };
enum FishWarriorState : int32_t { FISH_ALIVE = 0, FISH_DEAD = 1 };

class FishWarrior : public MovingObject {
public:
    int32_t mode = FISH_ROAM;
    int32_t speedLimit = 0;
    int32_t baseSpeed = 0;
    int32_t vx = 0, vy = 0, vz = 0;   // the velocity it steers toward
    int32_t acceleration = 0;
    int32_t damage = 0;               // 16.16
    int32_t chaseCounter = 0;
    int32_t timer = 0;                // network games: frames to the explosion, then to the return
    int32_t state = FISH_ALIVE;
    Matrix33 forward;                 // the body orientation turned a quarter turn about the vertical axis
    TovrelUnit* target = nullptr;

    void Init() override;
    void Quant() override;
    void Touch(GeneralObject* other) override;
    void DrawQuant() override { render(); }
    int TestCollisions() override { return 0; }

    void init(int x, int y, int z, int baseSpeed, int heading, int acceleration, int timer, int mode, int model,
              TovrelUnit* target, int damage);

    // Whether the vehicle is in play for a fish warrior: collisions on, not cloaked, not disguised.
    static bool in_play(const TovrelUnit* unit);

private:
    // The random steering of a roaming step: one draw in 50 gives a random vector and a new speed limit below
    // the base speed.
    Int3 roam();
    // Three components 128 minus the low byte of a draw each, drawn for z, y and x in that order.
    static Int3 random_vector();
    void explode();
    void network_timer();
};

class FishWarriorList : public UnitBaseListType {
public:
    FishWarrior* warriors = nullptr;  // the array the members live in while the world is open
    int32_t warriorCount = 0;

    // The population of the world that opens (single play: world 6; network games: worlds 1 and 6).
    void Open() override;
    // The base close (every member unlinked), then the array is deleted.
    void Close() override;
    // Unlinks only: the members live in the array.
    void FreeUnit(BaseObject* object) override;
};
extern FishWarriorList fishWarriorList;
