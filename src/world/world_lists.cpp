// Stand-in: the per-world lists of subsystem five (the bullets are real; debris and jump balls are empty yet).
#include "world/world_lists.h"

#include "world/bullet_object.h"

void ShotLists::Open() { bulletList.Open(); }
void ShotLists::Close() { bulletList.Close(); }
void GloryPlace::free_all() {}
