// Explosions: start, the per-frame step on or off screen, the drawing through the particle-map process.
#include "world/effects/explosion.h"

#include <algorithm>

#include "world/effects/effect_dispatcher.h"
#include "terrain/map_geometry.h"
#include "core/object_lists.h"
#include "terrain/vmap.h"
#include "world/local_map_process.h"

// Runs a particle-map process as a pooled effect that can follow another object. setMaskType has
// to come before start, which derives the radius from maskSize. From then on the process makes one
// step a frame: Quant takes it unless Visibility is 1, in which case it is left to DrawQuant,
// which steps and draws at once. Whichever step reports the end sets STATUS_REMOVE.
XLoadStatus ExplosionObject::setMaskType(int t) {
    XLoadStatus status = process.init(t);
    maskSize = std::max(process.sizeX, process.sizeY);
    return status;
}

void ExplosionObject::Init(ObjectStack* pool) {
    GeneralObject::Init(pool);
    ID = ID_EFFECT;
    scale = 0x8000;
    growth = 0;
    followed = nullptr;
}

void ExplosionObject::Free() { process.release(); }

void ExplosionObject::start(const Int3& point, BaseObject* followedObject, int startScale, int startGrowth) {
    followed = followedObject;
    placeEffect(*this, point, followed);
    scale = startScale;
    growth = startGrowth;
    Status = 0;
    check_visible();
    xtAbortOnFailure(process.activate());
    // The scale has 15 fraction bits: with maskSize 100, 0x8000 gives radius 100 and 0x4000 gives
    // 50.
    radius = static_cast<int32_t>((static_cast<int64_t>(maskSize) * scale) >> 15);
    localMapProcess.create_light_point(x, y, z, radius, 32, 1);
}

void ExplosionObject::Quant() {
    check_visible();
    const int32_t old = scale;
    scale = static_cast<int32_t>(static_cast<int64_t>(scale) + growth);
    // Tests the scale from before this frame's growth, so the radius stops changing one frame
    // after the scale reaches zero or less.
    if (old > 0)
        radius = static_cast<int32_t>((static_cast<int64_t>(scale) * maskSize) >> 15);
    followEffect(*this, followed);
    if (Visibility == 1)
        return;
    if (process.step(0, 0, 0, 1, z, x & 2047, y & MapRowMask))
        Status |= STATUS_REMOVE;
}

void ExplosionObject::DrawQuant() {
    int sx = 0, sy = 0, s = 256;
    if (view_projected)
        s = map_to_screen_perspective_scaled(x, y, z, sx, sy);
    else
        s = map_to_screen_flat(x, y, z, sx, sy);
    const int drawScale = static_cast<int>((static_cast<int64_t>(s) * scale) >> 8);
    if (process.step(sx, sy, drawScale, 0, z, x & 2047, y & MapRowMask))
        Status |= STATUS_REMOVE;
}
