// The driving panel's radar: the window over the map picture, wrapped at both edges, and its markers.
#include "interface/aci_radar.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/view_state.h"
#include "units/map_markers.h"
#include "interface/aci_dispatcher.h"
#include "lib/dozuve/xgraph.h"
#include "terrain/vmap.h"

namespace {

// The window's pixels, kept from draw to draw.
std::vector<uint8_t> radarBuffer;

// A marker list longer than this is taken as ended (the source keeps its place between calls).
constexpr int maxMarkers = 1 << 14;

// The C++ remainder takes the sign of v, so a negative one is shifted up by n: -75 with n = 100
// gives 25. The result lies in 0 to n - 1; n must be positive.
int wrap(long long v, int n) {
    const long long r = v % n;
    return static_cast<int>(r < 0 ? r + n : r);
}

}  // namespace

int aciRadarSmallMarkerColour(int code) {
    switch (code) {
    case 1: return 166;
    case 3: return 111;
    case 4: return 254;
    case 5: return 143;
    case 6: return 156;
    case 7: return 175;
    default: return 0;
    }
}

int aciRadarLargeMarkerFill(int code) {
    switch (code) {
    case 8: return 254;
    case 9: return 143;
    case 10: return 156;
    default: return 0;
    }
}

void aciDrawRadar(const aciRadarPicture& picture, int cameraX, int cameraY, int x, int y, int w, int h,
                  aciMarkerSource markers) {
    if (w <= 0 || h <= 0)
        return;
    const int W = picture.width, H = picture.height;
    // The picture sizes are divisors in wrap and rowPower is a shift count, so unusable values
    // must end here.
    if (!picture.pixels || W <= 0 || H <= 0 || picture.rowPower < 0 || picture.rowPower > 30) {
        xgrScreen.erase(x, y, w, h, 0);
        return;
    }
    const size_t size = static_cast<size_t>(w) * static_cast<size_t>(h);
    if (radarBuffer.size() < size)
        radarBuffer.resize(size);
    uint8_t* buf = radarBuffer.data();
    std::memset(buf, 0, size);

    const int P = picture.rowPower;
    // Map columns scale to picture columns in 64 bits, so the product cannot overflow an int: W =
    // 512 and cameraX = 1024 give 256.
    const int cx = static_cast<int>((static_cast<long long>(W) * cameraX) >> 11);
    const int cy = static_cast<int>((static_cast<long long>(H) * cameraY) >> P);
    const int half = w / 2;
    const int left = cx - half;
    const int top = wrap(static_cast<long long>(cy) - h / 2, H);
    const int start = wrap(left, W);
    // Rows from the top row down, wrapping from the last picture row to the first; each row from column
    // cx - half, continued from column 0 when it runs past the right end.
    int row = top;
    for (int r = 0; r < h; ++r) {
        const uint8_t* src = picture.pixels + static_cast<size_t>(row) * static_cast<size_t>(W);
        uint8_t* dst = buf + static_cast<size_t>(r) * static_cast<size_t>(w);
        int column = start, done = 0;
        while (done < w) {
            // Copies up to the nearer of window end and picture end. With W = 100, w = 64 and
            // start = 80, 20 pixels come first, then 44 from column 0; a window wider than the
            // picture repeats it.
            const int n = std::min(w - done, W - column);
            std::memcpy(dst + done, src + column, static_cast<size_t>(n));
            done += n;
            column = 0;
        }
        if (++row == H)
            row = 0;
    }
    // The picture goes out before the markers, which are drawn straight on the screen and never
    // enter the buffer.
    xgrScreen.putspr(x, y, w, h, buf, XGR_BLACK_FON);

    if (!markers)
        return;
    int mx = 0, my = 0;
    for (int k = 0; k < maxMarkers; ++k) {
        const int code = markers(&mx, &my) & 0xff;
        if (code == MARKER_NONE)
            break;
        // Code 0 only skips this marker; the list goes on.
        if (code == 0)
            continue;
        const long long pc = (static_cast<long long>(W) * mx) >> 11;
        const long long pr = (static_cast<long long>(H) * my) >> P;
        // Wrapping the distance from the window's left edge keeps markers on the picture across
        // the seam: with W = 100 and left = 80, picture column 5 lands at window column 25, where
        // the copy above put it.
        const int col = wrap(pc - left, W);
        const int wr = wrap(pr - top, H);
        // Colour 0 means the code is not of this kind, so it is tried as a large one, and a code
        // unknown to both draws nothing.
        if (const int c = aciRadarSmallMarkerColour(code)) {
            // The square is centred on the marker: at col = 4 it covers columns 3 to 5.
            if (col >= ACI_RADAR_BORDER && col <= w - ACI_RADAR_BORDER && wr >= ACI_RADAR_BORDER &&
                wr <= h - ACI_RADAR_BORDER)
                xgrScreen.rectangle(x + col - 1, y + wr - 1, 3, 3, c, c, 0);
        } else if (const int fill = aciRadarLargeMarkerFill(code)) {
            // Six pixels have no middle one, so the square covers col - 3 to col + 2; the smallest
            // col accepted, 7, gives 4 to 9.
            if (col > ACI_RADAR_LARGE_BORDER && w - col > ACI_RADAR_LARGE_BORDER && wr > ACI_RADAR_LARGE_BORDER &&
                h - wr > ACI_RADAR_LARGE_BORDER)
                xgrScreen.rectangle(x + col - 3, y + wr - 3, 6, 6, ACI_RADAR_LARGE_OUTLINE, fill, 0);
        }
    }
}

int aciRadar(int x, int y, int w, int h) {
    aciRadarPicture picture;
    // Without a dispatcher the pixels stay null and the draw call just clears the window.
    if (const actIntDispatcher* d = aciCurrentDispatcher) {
        picture.pixels = d->mapPicture.frame(0);
        picture.width = d->mapPicture.SizeX;
        picture.height = d->mapPicture.SizeY;
    }
    picture.rowPower = MapPowerY;
    aciDrawRadar(picture, ViewState::cameraX, ViewState::cameraY, x, y, w, h, next_map_marker);
    return -1;
}
