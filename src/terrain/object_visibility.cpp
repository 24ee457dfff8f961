// BaseObject::check_visible: whether an object, widened by twice its radius, lies in the visible map area of the
// game view (the perspective view's window reached through the game view's links).
#include <cmath>
#include <cstdint>

#include "core/game_view_links.h"
#include "core/math3d.h"
#include "core/view_state.h"
#include "core/world_object.h"
#include "terrain/map_geometry.h"

void BaseObject::check_visible() {
    using namespace ViewState;
    const double dx = wrapDX(x - cameraX);
    const double dy = wrapDY(y - cameraY);
    const Matrix33& M = rotation;
    const double r2 = 2.0 * radius;
    double px, py, limitX, limitY;
    if (perspective) {
        const double sx = M[0] * dx + M[1] * dy;
        const double sy = M[3] * dx + M[4] * dy;
        const double sz = M[6] * dx + M[7] * dy + currentFocus;
        if (sz <= 0) {
            Visibility = 0;
            return;
        }
        const double k = focusReal / sz;
        px = std::round(sx * k);
        py = std::round(sy * k);
        int32_t sideX = 0, sideY = 0;
        gameViewHalfSides(sideX, sideY);
        limitX = sideX;
        limitY = sideY;
    } else {
        if (turn) {
            px = std::round(M[0] * dx + M[1] * dy);
            py = std::round(M[3] * dx + M[4] * dy);
        } else {
            px = dx;
            py = dy;
        }
        limitX = halfZoomX;
        limitY = halfZoomY;
    }
    Visibility = std::fabs(px) - r2 < limitX && std::fabs(py) - r2 < limitY ? 1 : 0;
}
