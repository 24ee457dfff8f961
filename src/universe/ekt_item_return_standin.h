// Stand-in: the universe calls that the map items make when they go back to the universe, free a caught
// dolly or answer a task letter's outcome, until the universe's values and tasks are built.
#pragma once

// An item of the type goes back to the universe (nothing is kept yet).
void ektReturnItem(int type, int param1, int param2);
// A caught dolly is released at (x, y) (nothing happens yet).
void ektFreeDolly(int x, int y, int dollyId);
// A task letter's outcome for task `task`: 1 when the letter's second parameter changed (never yet).
int ektCheckTaskItem(int& param2, int task, int outcome);
