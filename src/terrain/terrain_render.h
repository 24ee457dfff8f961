// Terrain renderers: flat, turned and perspective views of the colour rows into an 8-bit frame.
#pragma once

#include <cstdint>

class vrtMap;

// Where a renderer draws: an 8-bit frame of `width` by `height` pixels, rows `pitch` bytes apart.
// Pixels of the view window outside the frame are skipped; every pixel inside it is written.
struct TerrainTarget {
    uint8_t* pixels = nullptr;
    int pitch = 0;
    int width = 0;
    int height = 0;
};

// The screen's frame (xgrScreen); an empty target before the screen is open.
TerrainTarget terrainScreenTarget();

// The part of a view window that lies inside the frame: columns j0..j1-1 and rows i0..i1-1 of the window
// (window-relative), and the frame position of window pixel (0, 0).
struct WindowClip {
    int left = 0, top = 0;
    int j0 = 0, j1 = 0, i0 = 0, i1 = 0;
    bool empty() const { return j0 >= j1 || i0 >= i1; }
};

// The clip of the window 2 * halfWidth by 2 * halfHeight centred on (centreX, centreY); empty when the
// target has no pixels or the window no size.
WindowClip clipWindow(const TerrainTarget& t, int centreX, int centreY, int halfWidth, int halfHeight);

// The flat and turned top-down views are vrtMap::drawFlat and vrtMap::drawTurned (vmap.h).

// Perspective view of the current map (vMap): a ground plane seen from a camera turned by `turn` and
// sloped by `slope` (4096 units per turn), focus distances `focusCurrent` and `focus`. The window is drawn
// at most 1024 rows high (the row table's size). Moves the row window first.
void drawPerspective(int turn, int slope, int focusCurrent, int focus, int cameraX, int cameraY, int centreX,
                     int centreY, int halfWidth, int halfHeight, const TerrainTarget& target = terrainScreenTarget());
