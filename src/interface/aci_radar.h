// The driving panel's radar: a window over the current world's map picture, wrapping at the picture's edges,
// centred on the view, with the markers of the vehicles and dollies.
#pragma once

#include <cstdint>

// The world's map picture as the radar reads it: width x height pixels, row by row; it spans the whole world
// (2048 map columns and 1 << rowPower map rows).
struct aciRadarPicture {
    const uint8_t* pixels = nullptr;
    int width = 0, height = 0;
    int rowPower = 0;
};

// The markers' source: the next marker's code in the low byte (255 ends the list) with its map column and row.
using aciMarkerSource = int (*)(int* x, int* y);

// Marker colours: the 3 x 3 kinds (codes 1, 3 to 7) in one colour, the 6 x 6 kinds (codes 8 to 10) with their
// outline and fill; 0 for a code that draws nothing.
int aciRadarSmallMarkerColour(int code);
int aciRadarLargeMarkerFill(int code);
constexpr int ACI_RADAR_LARGE_OUTLINE = 175;
// A marker is drawn only this far inside the window (3 x 3 kinds), a 6 x 6 one only further than 6 pixels.
constexpr int ACI_RADAR_BORDER = 4;
constexpr int ACI_RADAR_LARGE_BORDER = 6;

// Draws the window (x, y, w, h) of `picture` centred on the map point (cameraX, cameraY) on the screen, opaquely,
// then the markers of `markers` (none when null). The window's pixels are composed in a buffer that is kept and
// grows only when a larger window is asked for. Without a picture the window is filled with colour 0.
void aciDrawRadar(const aciRadarPicture& picture, int cameraX, int cameraY, int x, int y, int w, int h,
                  aciMarkerSource markers);

// The radar of the driving panel over the dispatcher's map picture, centred on the view (ViewState) with the
// map's markers (next_map_marker). Result -1.
int aciRadar(int x, int y, int w, int h);
