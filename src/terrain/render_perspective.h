// Perspective terrain renderer: each screen row is a line across the map at its own depth.
#pragma once

#include <cstdint>

#include "terrain/terrain_render.h"

// One screen row of the perspective view: its leftmost map point and its step per pixel, all 16.16.
struct PerspectiveRow {
    int32_t x, y, stepX, stepY;
};

// The most rows a perspective window may have.
constexpr int PERSPECTIVE_MAX_ROWS = 1024;

// Row records of the frame being drawn, window row by window row.
extern PerspectiveRow PerspectiveRowTable[PERSPECTIVE_MAX_ROWS];

// The projection of one frame: the 16.16 sines and cosines and the running values of the screen rows.
struct PerspectiveProjection {
    int32_t sT = 0, cT = 0, sS = 0, cS = 0;
    int64_t k = 0;          // focusCurrent * cS >> 16
    uint32_t X0 = 0, Y0 = 0;  // 16.16 map point under the camera
    int halfWidth = 0, halfHeight = 0;

    PerspectiveProjection(int turn, int slope, int focusCurrent, int focus, int cameraX, int cameraY, int halfWidth,
                          int halfHeight);
    // The record of window row i (0 = top row, v = i - halfHeight).
    PerspectiveRow row(int i) const;
    // The 16.16 map y of pixel j of window row i, not wrapped round the map's rows.
    int64_t unwrappedY(int i, int64_t j) const;

private:
    int64_t D0 = 0, A0 = 0, B0 = 0;     // depth and the two running values at the top row
    int64_t dA = 0, dB = 0;             // their change per row (D falls by sS)
    int64_t Yc = 0;                     // 16.16 map y under the camera, not wrapped
};

// The product of two 16.16 values as the renderer forms it: (a >> 1) * (b >> 1) >> 14.
inline int64_t mul16(int64_t a, int64_t b) { return ((a >> 1) * (b >> 1)) >> 14; }

// The colour rows the renderers sample: the map's colour rows when step (focusCurrent * 65536 / focus) is
// at most 65536, else RowRemapTable (vMap->rowRemap) filled for rows first..last (masked, wrapping) with
// the rows subsampled by step / 65536. Entries of RowRemapTable outside that span are null.
uint8_t* const* perspectiveRowRemap(uint8_t* const* colorRows, int step, int first, int last);

// Whether the view turned by `turn` is drawn row by row (it looks mostly along the map's y axis).
bool perspectiveUsesRows(int turn);

// drawPerspective's two orders: drawPerspectiveColumns hands over to drawPerspectiveRows when
// perspectiveUsesRows(turn); otherwise it draws in 20 bands, column by column within a band.
void drawPerspectiveColumns(int turn, int slope, int focusCurrent, int focus, int cameraX, int cameraY, int centreX,
                            int centreY, int halfWidth, int halfHeight, const TerrainTarget& target);
void drawPerspectiveRows(int turn, int slope, int focusCurrent, int focus, int cameraX, int cameraY, int centreX,
                         int centreY, int halfWidth, int halfHeight, const TerrainTarget& target);
// The column-band order whatever the turn.
void drawPerspectiveBands(int turn, int slope, int focusCurrent, int focus, int cameraX, int cameraY, int centreX,
                          int centreY, int halfWidth, int halfHeight, const TerrainTarget& target);
