// Row cache of the terrain map: slot pools, resident and window modes, loading and evicting rows.
//
// A map of at most 2048 rows (MapPowerY <= 11) keeps every row resident; a taller one keeps the cyclic
// window windowFirst..windowLast of rows around the camera. Every function below works on the current map
// (the `map` given is vMap): colour rows are built with buildColorRow, which reads vMap. The members of
// vrtMap that load, move and unload the window are declared with vrtMap (vmap.h).
#pragma once

class vrtMap;

// Allocates the row tables (cleared), both slot pools of rowSlotCount slots with their free lists, all
// slots free; windowFirst = windowLast = 0.
void vrtMapInitCache(vrtMap& map);
void vrtMapInitCache();  // for vMap

// Whether the current map keeps all its rows (MapPowerY <= 11).
bool mapIsResident();

// The rows a change of world loads: all rows of a resident map, else the window around ViewState::cameraY.
void loadWorldRows(vrtMap& map);

// Number of rows of the wrapped span first..last (1 .. MapRows).
int spanLength(int first, int last);
// d taken the shorter way round the map's rows.
int shorterRowDistance(int d);
