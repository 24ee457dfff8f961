// Insects: the swarm of small creatures of a world that follows the player's vehicle (or the lure's point), keeps
// away from vehicles and from each other, and is worth cash when the player's vehicle runs one over.
#pragma once

#include <cstdint>

#include "core/object_lists.h"
#include "units/action_unit.h"

// Insects of one swarm.
constexpr int INSECT_SWARM_SIZE = 30;
// Worth in cash of the three kinds, and their colour ids.
constexpr int32_t INSECT_WORTH[3] = {1, 10, 100};
constexpr int INSECT_COLOUR_ID[3] = {13, 14, 16};

class InsectList;

// One insect. The unit base's aim vector is its flee vector: the sum of this frame's pushes away from its
// neighbours and its pull toward the goal.
class InsectUnit : public ActionUnit {
public:
    int32_t goal[3] = {};      // where the insect heads this frame
    int32_t kind = 0;          // 0, 1 or 2
    int32_t neighbours = 0;    // neighbours that pushed it this frame

    // Kind 8, then the unit base's pool set-up without a pool.
    void Init() override;
    using ActionUnit::Init;
    // The view test, then the pushes away from vehicles and other insects (none while the lure runs).
    void PreQuant() override;
    // The common step, then the pull toward the goal and the driving (or, off screen, a straight step).
    void Quant() override;
    // The player's vehicle catches it; any vehicle, bullet or jump ball moves it to a new place.
    void Touch(GeneralObject* other) override;
    // Object::collide with every vehicle on screen; always 0.
    int TestCollisions() override;

    // Speeds, the first goal and the kind (counted in the list's counters), three or four random draws.
    void setup(InsectList& list);
    // The straight step of an insect off screen.
    void offscreen_step();
    // A map point where it was hit, then a new random place on the terrain.
    void replace();
};

class InsectList : public UnitBaseListType {
public:
    int32_t kindCounts[3] = {};           // insects of each kind made since the world opened
    InsectUnit* insects = nullptr;        // the swarm's array, owned
    int32_t insectCount = 0;              // its size (0 or the swarm size)

    // Builds the swarm (none in worlds 4, 6 and 7, nor when the main town has no cycle left).
    void Open() override;
    // Every insect unlinked, then the array freed.
    void Close() override;
    // PreQuant of every insect, then Quant of every insect, then those marked for removal are unlinked.
    void Quant() override;
    // Unlinks only: insects are freed with their array.
    void FreeUnit(BaseObject* object) override;
};

extern InsectList insectList;

// Whether a world has a swarm: not worlds 4, 6 and 7, nor while the main town has no cycle left.
bool insects_in_world(int world, int noCycleLeft);
