// Stand-in: the terrain brushes the hazards and explosive objects use (no edit yet).
#include "world/terrain_brush_standin.h"

void terrainRedrawCircle(int, int, int) {}
void terrainClear(int, int, int, int, int) {}
