// Row cache of the terrain map: slot pools, resident and window modes, loading and evicting rows.
//
// A map of at most 2048 rows (MapPowerY <= 11) keeps every row resident; a taller one keeps the cyclic
// window windowFirst..windowLast of rows around the camera. Every function below works on the current map
// (the `map` given is vMap): colour rows are built with buildColorRow, which reads vMap.
#pragma once

class vrtMap;

// Allocates the row tables (cleared), both slot pools of rowSlotCount slots with their free lists, all
// slots free; windowFirst = windowLast = 0.
void vrtMapInitCache(vrtMap& map);
void vrtMapInitCache();  // for vMap

// Whether the current map keeps all its rows (MapPowerY <= 11).
bool mapIsResident();

// Loads the rows of a span: in window mode the span is first widened to rowSlotCount - 7 rows around it
// and loaded rows outside it are evicted; rows already loaded are kept; loading stops when no slot is left.
// windowFirst..windowLast become the (masked) span.
// The rows a change of world loads: all rows of a resident map, else the window around ViewState::cameraY.
void loadWorldRows(vrtMap& map);

// Makes the window cover first..last, evicting at one end and loading at the other. Returns the number of
// rows loaded.
// The renderers' per-frame call: moveWindow(first, last); the other two values are not used.
// Recentres the window on ViewState::cameraY. Returns moveWindow's value.

// Loads the missing rows from `index` through `last` inclusive, stepping by `step` (+1 or -1) and wrapping;
// stops when fewer than 2 slots are free. Nothing in resident mode. Returns the number of rows loaded.
// (The raw and packed forms differ only in the map file the row is read from.)
// Evicts the loaded rows of first..last (wrapping): an edited row is written to the kept-changes file when
// changes are kept, else its change is dropped. Nothing in resident mode.

// Number of rows of the wrapped span first..last (1 .. MapRows).
int spanLength(int first, int last);
// d taken the shorter way round the map's rows.
int shorterRowDistance(int d);
