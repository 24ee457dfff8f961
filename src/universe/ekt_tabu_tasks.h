// Tabu tasks: the game events that advance the active tasks, their outcomes with LUCK and the task letters, the
// rival-tovrel hooks, the deliveries at a town arrival, the expiry of letters, activation and the offer test.
#pragma once

#include "universe/ekt_actors.h"
#include "universe/world_table.h"
#include "world/task_events.h"

// Outcomes of a task, as they go into a letter's second parameter (shifted left 16).
constexpr int EKT_TASK_DONE = 2;
constexpr int EKT_TASK_FAILED = 4;
// Task states.
constexpr int EKT_TASK_OFFERED = 0;
constexpr int EKT_TASK_ACTIVE = 1;
constexpr int EKT_TASK_STATE_FAILED = 8;
constexpr int EKT_TASK_STATE_DONE = 16;

// One game event: the code (0 to 16) with its three values; every active task looks at it.
void ektCheckTabuTasks(ektTaskEvent code, int a, int b, int c);
// Called first with every event when set (a trace of the events for whoever watches them).
extern void (*ektTaskEventTrace)(ektTaskEvent code, int a, int b, int c);

// The outcome of task i (2 done, 4 failed): the tabutask message, the letters of the Gamer's goods, on the map, in
// the units and in the worlds' item lists with their LUCK.
void ektTaskOutcome(int task, int outcome);
// The task's town counts one more completed task.
void ektTaskCountAtTown(int task);
// The interface hands in a completed task: outcome 2 and the town count.
void ektDeliverTask(int task);
// A task letter's outcome for task i: 0 unless the second parameter equals i; else LUCK follows the outcome and
// the parameter becomes i | outcome << 16, which is returned.
int ektCheckTaskItem(int& param2, int task, int outcome);

// A carried task letter leaves a town: the task becomes active. 1 when it was offered before (and now is active).
int ektActivateTask(int task);
// A task letter given back to a town or returning from the map; the letter's second parameter may take an outcome.
void ektTaskLetterReturn(int task, int& param2);
// The tasks aimed at a rival: how 0 an arrival or a jump, 1 destroyed, 2 destroyed by the player.
void ektCheckTovrelTasks(ektTovrel* tovrel, int how);
// The task deliveries of a town arrival from the Gamer's cargo (and its goods records) in the town: the item tasks
// of its task range and the tasks whose target is the town itself.
void ektDeliverTaskItems(ektItem*& cargo, const ektTown* town);
// An active task's letter has seen `age` cycle changes: the expiry past the time limit; 1 when the letter's second
// parameter took an outcome.
int ektTaskLetterAge(int task, int age, int& param2);
// Failed tasks can be offered again.
void ektResetFailedTasks();
// The offer test of a task in a town.
int ektTaskAvailable(int task);

// The escave or spot whose task range holds the number, else null.
ektEscave* ektTaskEscave(int task);
ektSpot* ektTaskSpot(int task);
// The name of the town whose range holds the number (escaves first) with that town's first index; null when none.
const char* ektFindTaskTown(int task, int& first);

// LUCK raised or lowered by v, kept within 0..100.
void ektLuckRaise(int v);
void ektLuckLower(int v);
