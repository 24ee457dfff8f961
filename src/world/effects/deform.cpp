// Deformations: removed when off screen or at the last frame, one frame drawn per game frame.
#include "world/effects/deform.h"

#include <algorithm>

#include "terrain/map_geometry.h"
#include "terrain/vmap.h"

// Plays a deformation set at a map point; start must give the object its set before it can draw,
// and Quant marks it for removal.
void DeformObject::Init(ObjectStack* pool) {
    GeneralObject::Init(pool);
    ID = ID_DEFORMATION;
}

void DeformObject::start(const Int3& point, int drawMode, DeformSet* s) {
    x = point.x & 2047;
    y = point.y & MapRowMask;
    z = point.z;
    Status = 0;
    framePosition = 0;
    set = s;
    mode = drawMode;
    // The set must not be null here, as its larger side becomes the radius before visibility is
    // checked.
    radius = std::max<int32_t>(set->width, set->height);
    check_visible();
}

void DeformObject::Quant() {
    check_visible();
    if (!set || set->isDone(framePosition) || Visibility == 0)
        Status |= STATUS_REMOVE;
}

void DeformObject::DrawQuant() {
    if (!set)
        return;
    int sx = 0, sy = 0;
    map_to_screen_rotated(x, y, sx, sy);
    set->draw(sx, sy, framePosition, mode);
}
