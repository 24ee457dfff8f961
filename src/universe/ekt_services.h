// Stand-in: the universe's values and calls that the game data and the world life cycle use.
#pragma once

#include <cstdint>

#include "universe/ekt_shop.h"        // ektRandomItemType
#include "universe/universe_state.h"  // LUCK, DOMINANCE and the bonuses live in the Gamer record

// The effective values the world open computes (luck 0..100, dominance -100..100).
extern int32_t effectiveLuck, effectiveDominance;
// A counter that dialogue commands raise and lower; kept in the objects save block.
extern int32_t dialogueCounter;
#include "universe/world_table.h"           // CurrentCycle

// The universe's current production cycle (the same value as CurrentCycle), and whether a world has production
// cycles (both real, in the universe's own files).
inline int32_t& ektCurrentCycle = CurrentCycle;
int ektWorldHasCycles(int world);
