// Stand-in: the cargo matrix of the player's vehicle as the vehicles and the universe use it (items by code at
// cells, linked to the game's item objects) and the requests the interface leaves for the player's unit.
#pragma once

#include "interface/aci_events.h"

class StuffObject;

// Puts an item of the code at cell (x, y), or at a free cell with x = -1; 1 when placed (also with no matrix).
int aciPutItem(int code, int x, int y);
// Links the game item to the first unlinked item of its code (at cell x, y); 1 when linked.
int aciReInitItem(StuffObject* item);
int aciReInitItemXY(StuffObject* item, int x, int y);
// The cell of the game item's interface item (unchanged when it has none).
void aciGetItemCell(StuffObject* item, int& x, int& y);
// The cell of the first item of the code; false (nothing stored) when there is none.
bool aciGetItemCellByType(int code, int& x, int& y);
// Removes the interface item of the game item; of the code at the cell (1 when one was removed).
void aciRemoveItem(StuffObject* item);
int aciRemoveItemAt(int code, int x, int y);
// Every item loses its game item.
void aciUnlinkItems();
// A new, empty grid for the matrix of the id (-1: none); called by aciSetCurMatrix (interface/aci_events.h).
void aciCargoCellsForMatrix(int id);
// The item held on the mouse goes back to the game (none is ever held yet).
void aciDropItemInHand();
// The number of items of the matrix (0 without one).
int aciMatrixItemCount();

// Requests for the player's unit: a world chosen for a jump (-1 none) and a vehicle chosen in the vehicles menu
// (83000 + n, 0 none).
extern int aciWorldJumpRequest;
extern int aciVehicleRequest;
