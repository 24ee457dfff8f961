// The announcement of task letters and passengers taken in a town: collected at the exit, one announced a quant.
#pragma once

class StuffObject;
struct invItem;
struct invMatrix;

// invItem flag: taken in the current town visit.
constexpr int aciItemTakenHere = 0x100;
// The most items one town visit announces.
constexpr int aciMaxTaskItems = 5;

extern invItem* aciTaskItems[aciMaxTaskItems];
extern int aciTaskItemPos;
extern int aciTaskItemCount;

// Empties the table, then takes from the matrix, up to five in all, the task letters (code 61) taken in this
// visit, then the passengers (codes 62 to 64) taken in this visit; every item of the matrix loses the flag.
void aciCollectTaskItems(invMatrix* matrix);
// Takes the next collected item (the table empties once the last is taken). Returns its game object and sets
// *code to its event code (0: nothing to announce: the table is empty, the item has no event code, or it is no
// longer in the hold `hold`).
StuffObject* aciNextTaskItemIn(invMatrix* hold, int* code);
// The same for the current dispatcher's hold (the dispatcher's call for each driving quant).
StuffObject* aciNextTaskItem(int* code);
// Empties the table.
void aciResetTaskItems();
