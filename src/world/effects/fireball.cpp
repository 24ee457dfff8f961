// Fire balls: start with its light, one frame of the set per game frame on or off screen.
#include "world/effects/fireball.h"

#include "world/effects/effect_dispatcher.h"
#include "terrain/map_geometry.h"
#include "core/object_lists.h"
#include "terrain/vmap.h"
#include "world/local_map_process.h"

// Plays a sprite set through once while its scale grows and it follows its object. start needs a
// non-null set, since it reads the width and colorTable at once. The set is const, so the playing
// position is kept here in framePosition. Quant advances it unless Visibility is 1; DrawQuant
// draws the present frame first and advances afterwards.
void FireBallObject::Init(ObjectStack* pool) {
    GeneralObject::Init(pool);
    ID = ID_EFFECT;
    scale = 0x8000;
    growth = 0;
    followed = nullptr;
}

void FireBallObject::start(const Int3& point, BaseObject* followedObject, int startScale, int startGrowth,
                           const SpriteSet* s) {
    followed = followedObject;
    placeEffect(*this, point, followed);
    scale = startScale;
    growth = startGrowth;
    Status = 0;
    check_visible();
    set = s;
    framePosition = 0;
    setWidth = set->width;
    // Here 256 is full size: a width of 64 gives radius 64 at scale 256 and 128 at scale 512.
    radius = static_cast<int32_t>((static_cast<int64_t>(setWidth) * scale) >> 8);
    if (set->colorTable == 0)
        localMapProcess.create_light_point(x, y, z, radius, 32, 1);
}

void FireBallObject::Quant() {
    check_visible();
    scale = static_cast<int32_t>(static_cast<int64_t>(scale) + growth);
    radius = static_cast<int32_t>((static_cast<int64_t>(scale) * setWidth) >> 8);
    followEffect(*this, followed);
    if (Visibility == 1)
        return;
    if (!set || set->nextFrame(framePosition))
        Status |= STATUS_REMOVE;
}

void FireBallObject::DrawQuant() {
    if (!set) {
        Status |= STATUS_REMOVE;
        return;
    }
    int sx = 0, sy = 0, s = 256;
    if (view_projected)
        s = map_to_screen_perspective_scaled(x, y, z, sx, sy);
    else
        s = map_to_screen_flat(x, y, z, sx, sy);
    const int64_t drawScale = static_cast<int64_t>(s) * scale;
    // A product that is zero, negative or too large for an int only skips the drawing; the frame
    // still advances, so the fire ball ends on time.
    if (drawScale > 0 && drawScale <= 0x7fffffff)
        set->draw(sx, sy, z, static_cast<int>(drawScale), framePosition);
    if (set->nextFrame(framePosition))
        Status |= STATUS_REMOVE;
}
