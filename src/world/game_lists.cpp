// The tables of "game.lst" that the world and the units read.
#include "world/game_lists.h"

int32_t UnitTimeConst = 0, WeaponWaitTime = 0, MaxOxigenBar = 0, TotalTovrelSpeed = 0;
SkipTable skipTables[SKIP_WORLD_COUNT];
int32_t bulletTypeCount = 0;
BulletControlType* bulletTypes = nullptr;
