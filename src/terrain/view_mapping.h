// Screen-to-map mapping of the current view for drawers that test the terrain per pixel: the clipped view
// window, the 16.16 map position of a screen pixel in the flat, turned and perspective views, map rows.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/view_state.h"
#include "lib/dozuve/xgraph.h"
#include "terrain/terrain_render.h"
#include "terrain/vmap.h"

namespace view_mapping {

// The view window intersected with the frame: [left, right) x [top, bottom).
struct Window {
    int left, top, right, bottom;
    bool empty() const { return left >= right || top >= bottom; }
};

inline Window window() {
    Window w{std::max(ViewState::clipLeft, 0), std::max(ViewState::clipTop, 0),
             std::min(ViewState::clipRight, xgrScreen.xsize), std::min(ViewState::clipBottom, xgrScreen.ysize)};
    if (!xgrScreen.ScreenBuf || !xgrScreen.yOffsTable)
        w.right = w.left;
    return w;
}

// The view window intersected with a target frame; empty when the target has no pixels.
inline Window window(const TerrainTarget& t) {
    Window w{std::max(ViewState::clipLeft, 0), std::max(ViewState::clipTop, 0), std::min(ViewState::clipRight, t.width),
             std::min(ViewState::clipBottom, t.height)};
    if (!t.pixels)
        w.right = w.left;
    return w;
}

// Row y of a target frame.
inline uint8_t* line(const TerrainTarget& t, int y) { return t.pixels + static_cast<ptrdiff_t>(y) * t.pitch; }

// The map row of a 16.16 map y, or null when it is not loaded.
inline const uint8_t* row(int64_t Y) {
    if (!vMap)
        return nullptr;
    size_t index = static_cast<size_t>((Y >> 16) & MapRowMask);
    return index < vMap->rowData.size() ? vMap->rowData[index] : nullptr;
}

// 16.16 map position of screen pixel (x, y) in the flat or turned view; per pixel to the right the position
// moves by (cosStep, -sinStep).
inline void flatPoint(int x, int y, int64_t& X, int64_t& Y) {
    const int64_t dx = x - ViewState::centerX, dy = y - ViewState::centerY;
    const int64_t c = ViewState::cosStep, s = ViewState::sinStep;
    X = static_cast<int64_t>(ViewState::cameraX) * 65536 + 0x8000 + c * dx + s * dy;
    Y = static_cast<int64_t>(ViewState::cameraY) * 65536 + 0x8000 + c * dy - s * dx;
}

// A double to 16.16 without overflow (positions wrap on the map anyway).
inline int64_t toFixed(double v) {
    const double limit = 1099511627776.0;  // 2^40
    if (!(v > -limit))
        return -static_cast<int64_t>(limit);
    if (v > limit)
        return static_cast<int64_t>(limit);
    // The floor without a library call: truncation, one down for a negative fraction.
    const int64_t t = static_cast<int64_t>(v);
    return static_cast<double>(t) > v ? t - 1 : t;
}

// 16.16 map position of screen offset (a, b) from the view centre in the perspective view; false when the
// divisor is below 1e-15 in magnitude.
inline bool perspectivePoint(double a, double b, int64_t& X, int64_t& Y) {
    const double* p = ViewState::screenToMap;
    const double w = p[4] + p[5] * a + p[6] * b;
    if (std::fabs(w) < 1e-15)
        return false;
    X = static_cast<int64_t>(ViewState::cameraX) * 65536 + toFixed((p[3] * a + p[2] * b) / w);
    Y = static_cast<int64_t>(ViewState::cameraY) * 65536 + toFixed((p[1] * a + p[0] * b) / w);
    return true;
}

// Start and per-pixel step of the screen row y from x0 to x1 (exclusive) in the perspective view, the row taken
// rowOffset rows further down; false when the row cannot be mapped.
inline bool perspectiveRow(int y, int x0, int x1, int rowOffset, int64_t& X, int64_t& Y, int64_t& dX, int64_t& dY) {
    const double b = y - ViewState::centerY + rowOffset;
    int64_t X1, Y1;
    if (!perspectivePoint(x0 - ViewState::centerX, b, X, Y) || !perspectivePoint(x1 - ViewState::centerX, b, X1, Y1))
        return false;
    const int width = std::max(1, x1 - x0);
    dX = (X1 - X) / width;
    dY = (Y1 - Y) / width;
    return true;
}

}  // namespace view_mapping
