// The per-world lists of subsystem five: the shots' open and close, and the creatures' references to vehicles.
#include "world/world_lists.h"

#include "world/bullet_object.h"
#include "world/debris.h"
#include "world/jump_ball.h"
#include "world/unit_calls.h"

void ShotLists::Open() {
    bulletList.Open();
    debrisList.Open();
    jumpBallList.Open();
}
void ShotLists::Close() {
    bulletList.Close();
    debrisList.Close();
    jumpBallList.Close();
}

void release_creature_targets(const GeneralObject* unit) {
    if (!unit) return;
    for (BaseObject* p = hordeList.tail; p; p = p->older) {
        auto* horde = static_cast<HordeObject*>(p);
        if (horde->target && worldUnitBody(horde->target) == unit) horde->target = nullptr;
    }
    for (int i = 0; i < fishWarriorList.warriorCount; ++i) {
        FishWarrior& f = fishWarriorList.warriors[i];
        if (f.target && worldUnitBody(f.target) == unit)
            f.target = nullptr;
    }
}
