// Stand-in: the answer to a task letter's outcome that the map items ask for, until the tasks are built; the
// returned items and freed dollies are the universe's own (ekt_values.h).
#pragma once

#include "universe/ekt_values.h"

// A task letter's outcome for task `task`: 1 when the letter's second parameter changed (never yet).
int ektCheckTaskItem(int& param2, int task, int outcome);
