// The tables of "game.lst" that the world and the units read: the game constants, the mobile locations each world
// skips and the bullet types (the game data read and release them; the unit matrices are the units').
#pragma once

#include <cstdint>

struct BulletControlType;

// Game constants of "game.lst".
extern int32_t UnitTimeConst, WeaponWaitTime, MaxOxigenBar, TotalTovrelSpeed;

// Per world: the mobile locations to skip and the real location count.
struct SkipTable {
    int32_t count = 0;
    int32_t realCount = 0;      // 0 in a network game
    int32_t* ids = nullptr;     // count entries, null when count is 0
    char** names = nullptr;     // count copies
    int32_t* order = nullptr;   // count entries filled by the mobile-location loader
};
constexpr int SKIP_WORLD_COUNT = 10;
extern SkipTable skipTables[SKIP_WORLD_COUNT];

extern int32_t bulletTypeCount;
extern BulletControlType* bulletTypes;
