// Stand-in: the dialogue counter that the objects save block keeps, and the universe's values that the game data
// and the world life cycle use (the effective luck and dominance live with the universe's values).
#pragma once

#include <cstdint>

#include "universe/ekt_shop.h"        // ektRandomItemType
#include "universe/ekt_values.h"      // effectiveLuck, effectiveDominance
#include "universe/universe_state.h"  // LUCK, DOMINANCE and the bonuses live in the Gamer record

// A counter that dialogue commands raise and lower; kept in the objects save block.
extern int32_t dialogueCounter;
#include "universe/world_table.h"           // CurrentCycle

// The universe's current production cycle (the same value as CurrentCycle), and whether a world has production
// cycles (both real, in the universe's own files).
inline int32_t& ektCurrentCycle = CurrentCycle;
int ektWorldHasCycles(int world);
