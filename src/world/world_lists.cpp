// Stand-in: the per-world lists of subsystem five (all empty yet).
#include "world/world_lists.h"

void FishWarriorList::Open() {}
void FishWarriorList::Close() {}
void HordeSourceList::Open() {}
void HordeSourceList::Close() {}
void HordeList::Open() {}
void HordeList::Close() {}
void SkyFarmerList::Open() {}
void SkyFarmerList::Close() {}
void ClefList::Open() {}
void ClefList::Close() {}
void ShotLists::Open() {}
void ShotLists::Close() {}
void GloryPlace::free_all() {}
void EnterCenter::shuffle_all() {}
