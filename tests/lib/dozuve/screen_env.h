// Shared set-up of the dozuve tests: one open 800x600 screen per test program, on the dummy video driver.
#pragma once

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "lib/dozuve/xgraph.h"
#include "lib/dozuve/xmouse.h"
#include "lib/zurur/xevent.h"

namespace dozuve_test {

// Opens the screen once (windowed) and leaves the frame black, clip mode off, the whole frame as clip rectangle.
inline void openScreen() {
    if (!xtMessageBuffer)
        xtMessageBuffer = new XMessageBuffer;
    if (!(xgrScreen.flags & XGR_INIT)) {
        XGR_FullScreen = 0;
        xgrScreen.init(800, 600, 1);
    }
    xgrScreen.clipMode = 0;
    xgrScreen.set_clip(0, 0, xgrScreen.xsize, xgrScreen.ysize);
    xgrScreen.fill(0);
}

// The whole frame as one vector, row by row.
inline std::vector<unsigned char> frameCopy() {
    std::vector<unsigned char> v(static_cast<size_t>(xgrScreen.xsize) * xgrScreen.ysize);
    for (int y = 0; y < xgrScreen.ysize; ++y)
        std::copy(xgrScreen.line(y), xgrScreen.line(y) + xgrScreen.xsize, v.begin() + static_cast<long>(y) * xgrScreen.xsize);
    return v;
}

}  // namespace dozuve_test
