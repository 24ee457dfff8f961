// Stand-in: the task test that the world quant runs when a slot holds a gun, the ageing of a task letter and the
// rival-tovrel hooks.
#pragma once

#include <vector>

// Tests the active tasks against a game event; does nothing yet.
void ektCheckTabuTasks(int event, int value1, int value2, int value3);
// The events asked for, in order (tests clear it).
extern std::vector<int> ektCheckTabuTasksCalls;
// The first value of each of those calls.
extern std::vector<int> ektCheckTabuTasksValues;
// The expiry test of an active task whose letter has seen `age` cycle changes; 1 when the task expired or was
// done (the outcome bit then goes into `param2`). Always 0 yet.
int ektTaskLetterAge(int task, int age, int& param2);
class ektTovrel;
// The tasks aimed at a rival: `how` 0 an arrival or a jump, 1 destroyed, 2 destroyed by the player. Does nothing yet.
void ektCheckTovrelTasks(ektTovrel* tovrel, int how);
class ektTown;
// Whether task `task` may be offered now (its offer condition); always 1 yet.
int ektTaskOfferAllowed(int task);
// A task letter of task `task` came back (from the map or the interface); nothing happens yet.
void ektTaskLetterReturn(int task);
// A carried task letter of task `task` is activated; 1 when the task was still inactive (never yet).
int ektTaskActivate(int task);
// The task deliveries of the Gamer's arrival in the town; nothing happens yet.
void ektTaskDeliveries(ektTown* town);
