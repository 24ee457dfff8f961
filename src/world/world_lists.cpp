// Stand-in: the per-world lists of subsystem five (all empty yet).
#include "world/world_lists.h"

void ShotLists::Open() {}
void ShotLists::Close() {}
void GloryPlace::free_all() {}
