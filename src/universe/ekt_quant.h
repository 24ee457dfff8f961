// The universe step: ektQuant with the production cycles' step, the runs to a town's next cycle, the cycle
// queries and the world production events on the network.
#pragma once

#include "universe/ekt_clock.h"  // ektClock
#include "universe/universe_state.h"

// Alternates on every step; the step ends after the chance progress when it became 1 and the Gamer is in a town.
extern int HalfStepToggle;
// Set by the start and the end of a cycle game; the runs to the next cycle wait for it.
extern int CycleSwitched;
// Set while the interface runs the universe to a cycle with a game the Gamer can join; saved with the universe.
extern int CycleCheckRequest;

// One universe step (once per game frame, once per town screen step).
void ektQuant();
// Runs the universe until the cycle that the running harvest of world w's main town gives way to.
void ektRunToNextCycle(int world);
// Runs the universe until the next cycle of world w's main town that holds a game the Gamer can join.
void ektCycleCheck(int world);
// The racers that finished the race of the current cycle of the Gamer's world's main town (0 without a race).
int ektCurrentCycleValue();
// 1 when the current cycle of some bunch has a game whose goods are of the item type.
int ektIsCycleItem(int itemType);
// Nonzero while the main town of the Gamer's world has no production cycle left.
int ektBunchFinished(int flag = 0);
// Whether a world of the universe has production cycles (a main escave).
int ektWorldHasCycles(int world);

// The ageing of one special item at a cycle change of world w: 1 when a task letter's task expired or was done.
int ektCheckItemTask(int type, int& param1, int& param2, int world);
// The ageing of every special item at a cycle change of world w (interface copies, map items, world items).
void ektAgeSpecialItems(int world);
// Upper bound of the steps a run to the next cycle takes for a cycle that ends at `cirtQ`.
long ektRunUntilLimit(int cirtQ);

// World production events: a create event for world << 22 | 83 (the identifier is stored through `id`),
// and an update event for an identifier, each with the body int32 cycle index, int32 count.
void send_world_event(int32_t* id, int world, int count, int cycle);
void send_object_event(int32_t id, int count, int cycle);
