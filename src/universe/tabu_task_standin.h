// Stand-in: the task test that the world quant runs when a slot holds a gun.
#pragma once

#include <vector>

// Tests the active tasks against a game event; does nothing yet.
void ektCheckTabuTasks(int event, int value1, int value2, int value3);
// The events asked for, in order (tests clear it).
extern std::vector<int> ektCheckTabuTasksCalls;
