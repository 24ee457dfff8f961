// aciShutter: the picture's size and coded points, loading, the motion steps and drawing.
#include "interface/aci_shutter.h"

#include <algorithm>

#include "media/aci_picture.h"
#include "lib/dozuve/xgraph.h"

namespace {

// Slides a picture between two points in fixed steps. resolve_points comes first: it takes the
// size from the file, which load then demands of the pixels, and turns coded points into screen
// coordinates. set_dir then starts one of two motions, quant advances it one step a call, and
// redraw draws only while pixels are held.
constexpr int screenW = 800, screenH = 600;

// For a picture 300 wide on the 800 screen the three codes give -300, 500 and 250; other values
// pass through as plain coordinates.
int32_t resolve(int32_t v, int32_t size, int32_t screen) {
    switch (v) {
    case ACI_SHUTTER_OFF_START: return -size;
    case ACI_SHUTTER_FLUSH_END: return screen - size;
    case ACI_SHUTTER_CENTRE: return (screen - size) / 2;
    default: return v;
    }
}

// One coordinate's step: never past the target.
int32_t stepToward(int32_t v, int32_t step, int32_t target) {
    // The clamp lands on the target when the step would overshoot: from 10 by -4 toward 8 gives
    // max(6, 8) = 8.
    if (step < 0 && target < v)
        return std::max(v + step, target);
    if (step > 0 && v < target)
        return std::min(v + step, target);
    return v;
}

}  // namespace

XLoadStatus aciShutter::resolve_points() {
    std::vector<uint8_t> bytes;
    XLoadStatus s = aciReadPictureFile(fname.c_str(), bytes);
    if (!s)
        return s;
    XReader r(bytes.data(), bytes.size());
    const int16_t w = r.s16(), h = r.s16();
    if (r.failed() || w < 0 || h < 0)
        return XLoadStatus::failure("Bad picture file", fname.c_str());
    sizeX = w;
    sizeY = h;
    for (int i = 0; i < 4; ++i) {
        pointX[i] = resolve(pointX[i], sizeX, screenW);
        pointY[i] = resolve(pointY[i], sizeY, screenH);
    }
    // A motion that must move along an axis with a step of 0 there would never arrive.
    for (int m = 0; m < 2; ++m)
        if ((pointX[2 * m] != pointX[2 * m + 1] && dx == 0) || (pointY[2 * m] != pointY[2 * m + 1] && dy == 0))
            return XLoadStatus::failure("Bad shutter delta...", fname.c_str());
    return s;
}

XLoadStatus aciShutter::load() {
    std::vector<uint8_t> bytes;
    XLoadStatus s = aciReadPictureFile(fname.c_str(), bytes);
    if (!s)
        return s;
    aciPictureHeader h;
    std::vector<uint8_t> data;
    s = aciReadPicture(bytes.data(), bytes.size(), aciPictureForm::Bmp, fname.c_str(), h, data);
    if (!s)
        return s;
    // redraw passes pixels together with sizeX and sizeY, so both must agree; a mismatch returns
    // before pixels is touched.
    if (h.width != sizeX || h.height != sizeY)
        return XLoadStatus::failure("Bad shutter BMP size...");
    pixels = std::move(data);
    return s;
}

void aciShutter::set_dir(int m) {
    if (m == 0 || m == 1) {
        x = pointX[2 * m];
        y = pointY[2 * m];
        targetX = pointX[2 * m + 1];
        targetY = pointY[2 * m + 1];
    }
    // A coordinate already at its target gets a negative or zero step, which stepToward ignores.
    stepX = x < targetX ? dx : -dx;
    stepY = y >= targetY ? -dy : dy;
    motion = m;
}

int aciShutter::quant() {
    if (stepX)
        x = stepToward(x, stepX, targetX);
    if (stepY)
        y = stepToward(y, stepY, targetY);
    return x == targetX && y == targetY ? 1 : 0;
}

void aciShutter::redraw() const {
    if (pixels.empty() || sizeX <= 0 || sizeY <= 0)
        return;
    xgrScreen.putspr(x, y, sizeX, sizeY, pixels.data(), XGR_CLIPPED);
}
