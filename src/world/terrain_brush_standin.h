// Stand-in: the terrain brushes the hazards and explosive objects use (no edit yet).
#pragma once

// Refreshes the terrain of a circle after an edit.
void terrainRedrawCircle(int x, int y, int r);
// Flattens the ground of a circle toward a level for a terrain selector.
void terrainClear(int x, int y, int r, int type, int level);
