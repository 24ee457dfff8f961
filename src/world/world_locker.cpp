// The world locker: its place in world 7, its step, the shots it is tested against, and its destruction.
#include "world/world_locker.h"

#include "core/current_world.h"
#include "core/game_random.h"
#include "world/effects/effect_dispatcher.h"
#include "terrain/map_geometry.h"
#include "core/sound_effects.h"
#include "terrain/model_catalogue.h"
#include "terrain/vmap.h"
#include "world/bullet_object.h"
#include "world/jump_ball.h"
#include "world/unit_calls.h"

// Places a single destructible object in world 7, moves it while it is on screen and tests it
// against the shots. The list's Open creates and links it, a bullet's touch marks it with
// STATUS_REMOVE and sets the story word, and FreeUnit only unlinks it. The memory stays with the
// list's locker pointer until Close.
ClefList clefList;

void ClefObject::Init() {
    GeneralObject::Init();
    ID = ID_CLEF;
    Status = 0;
}

void ClefObject::Quant() {
    // Kept from before check_visible, so the change from hidden to visible can be seen and the
    // object is put in place again just on that frame.
    const int32_t before = Visibility;
    check_visible();
    if (!Visibility) return;
    if (!before) place(4, x, y, z, 0, 0, 0);
    prevX = x;
    prevY = y;
    prevZ = z;
    motion_quant();
    x &= 2047;
    y = wrapMapRow(y);
}

int ClefObject::TestCollisions() {
    // Bullets and jump balls are light objects: a touch both ways within the sum of the radii.
    for (BaseObject* p = bulletList.tail; p && !(Status & STATUS_REMOVE); p = p->older) {
        if (p->Visibility != 1) continue;
        auto* bullet = static_cast<BulletObject*>(p);
        // x and y differences are taken across the map's wrap, z is not. The squares are summed in
        // 64 bits, so large distances do not overflow.
        const int64_t dx = wrapDX(bullet->x - x), dy = wrapDY(bullet->y - y);
        const int64_t dz = int64_t{bullet->z} - z;
        const int64_t r = int64_t{BaseObject::radius} + bullet->BaseObject::radius;
        // Touching exactly at the sum is no hit: radii 10 and 5 with dx = 9, dy = 12, dz = 0 give
        // 225 against 225.
        if (dx * dx + dy * dy + dz * dz >= r * r) continue;
        dynamicState |= DS_COLLISION;
        bullet->dynamicState |= DS_COLLISION;
        Touch(bullet);
        bullet->Touch(this);
    }
    for (BaseObject* p = jumpBallList.tail; p && !(Status & STATUS_REMOVE); p = p->older)
        if (p->Visibility == 1) collide(*static_cast<JumpBallObject*>(p));
    return 0;
}

void ClefObject::Touch(GeneralObject* other) {
    // Once destroyed, later shots of the same frame pass.
    if (!other || other->ID != ID_BULLET || (Status & STATUS_REMOVE)) return;
    // Set before the effects, so a further Touch returns early and the explosion happens once.
    Status |= STATUS_REMOVE;
    worldStoryWord(STORY_WORLD7_SENSORS) = 1;
    effectDispatcher.createExplosion(Int3(x, y, z), 0, this, 0x8000, 2048);
    if (const MovingObject* player = worldPlayerBody()) {
        const int pan = wrapDX(player->x - x);
        soundPlay(SOUND_CRUSTEST, 0, pan);
        soundPlay(SOUND_EXPLODE2, 0, pan);
    }
}

void ClefList::Open() {
    UnitBaseListType::Open();
    if (CurrentWorld != CLEF_WORLD) return;
    auto* l = new ClefObject;
    locker = l;
    l->Init();
    const Object& proto = modelList.get(modelList.find("WorldLocker"));
    l->copy_state(proto);
    l->radius = proto.radius;
    gameRandomState = gameRandomStep(gameRandomState);
    // The remainder 0 to 23 falls into three groups of eight: a state of 89 leaves 17, and 17 / 8
    // picks place 2.
    const int place = static_cast<int>((gameRandomState % 24) / 8);
    l->x = CLEF_PLACES[place][0] & 2047;
    l->y = wrapMapRow(CLEF_PLACES[place][1]);
    l->z = 0;
    l->check_visible();
    l->set_active(0);
    l->switch_analysis(0);
    // Set again after the prototype's state was copied in, because Touch depends on Status
    // starting without STATUS_REMOVE.
    l->ID = ID_CLEF;
    l->Status = 0;
    l->place(4, l->x, l->y, l->z, 0, 0, 0);
    l->set_color_id(17);
    Connect(l);
}

void ClefList::FreeUnit(BaseObject* object) { Disconnect(object); }

void ClefList::Close() {
    UnitBaseListType::Close();
    // Deleted only after the base close, which may still find the object linked. In other worlds
    // the pointer is null and this does nothing.
    delete locker;
    locker = nullptr;
}
