// Stand-in: the interface's world-map calls used by the game's network start.
#pragma once

// Marks the link between two worlds on the world map; rebuilds the worlds menu.
void aciOpenWorldLink(int a, int b);
void aciPrepareWorldsMenu();
