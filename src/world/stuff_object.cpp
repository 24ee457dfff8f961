// The item on the map and in a cargo: placing, its map step with the story events, bobbing, touches, the
// cargo moves, and the gun item's charge timer and carried effects.
#include <algorithm>
#include <cstring>

#include "core/current_world.h"
#include "core/game_random.h"
#include "dynamics/moving_object.h"
#include "world/effects/effect_dispatcher.h"
#include "world/effects/light_point.h"
#include "terrain/map_geometry.h"
#include "core/sound_effects.h"
#include "core/sound_ids.h"
#include "world/interface_calls.h"
#include "terrain/fixed_tables.h"
#include "terrain/model_catalogue.h"
#include "terrain/palette_transition.h"
#include "terrain/parser.h"
#include "terrain/terrain_marks.h"
#include "terrain/vmap.h"
#include "world/items_net.h"
#include "network/net_connect.h"
#include "world/touch_queues.h"
#include "world/unit_calls.h"
#include "world/universe_calls.h"
#include "world/game_lists.h"
#include "world/bullet_control.h"
#include "world/items_dispatcher.h"
#include "world/local_map_process.h"
#include "world/sensor_data.h"
#include "world/vlc_tables.h"

namespace {

// Carries an item between its two homes, the map and a unit's cargo, and runs its behaviour in
// each. place_on_map and place_in_unit set it up from a prototype; Touch only notes the toucher as
// carrier, PutInUnit makes the transfer and DropFromUnit reverses it. On the map, map_step handles
// events, visibility and motion. Most choices go by itemCode, which recompute_kind derives from
// itemType, param1 and charges, so a change to these needs a new call. Gun devices add a timer
// that switches charges, and CarriedQuant works their effects on the carrying unit's body.
constexpr int32_t CONTACT_GROUND = 0x7;

// Both ends are included.
bool kind_in(int k, int lo, int hi) { return k >= lo && k <= hi; }
bool compass_kind(int k) { return kind_in(k, 37, 40); }
bool landing_kind(int k) { return kind_in(k, 62, 64) || k == 68; }
bool vanishing_kind(int k) { return k == 44 || kind_in(k, 76, 78); }

int wrap_y(int y) { return y & MapRowMask; }

// One raw step of the game random generator.
uint32_t random_raw() {
    gameRandomState = gameRandomStep(gameRandomState);
    return gameRandomState;
}

}  // namespace

// The item counts as removable until one of the placing methods sets Status to 0.
void StuffObject::Init(ObjectStack* pool) {
    GeneralObject::Init(pool);
    ID = ID_ITEM;
    Status = STATUS_REMOVE;
    carrier = nullptr;
}

void StuffObject::recompute_kind() {
    // An item whose type the universe does not hold keeps its code.
    if (itemType >= 0 && itemType < worldItemTypeCount()) itemCode = worldSetItemType(itemType, param1, charges);
}

// Reads itemCode, so it has to follow recompute_kind. Codes not listed keep the color they already
// have.
void StuffObject::set_kind_color() {
    switch (itemCode) {
    case ITEM_COPTER_RIG: case ITEM_CUTTER_RIG: case ITEM_CROT_RIG: case ITEM_DOLLY_RADAR_READ:
    case ITEM_DOLLY_CAUGHT:
        set_color_id(11);
        break;
    case ITEM_COPTER_RIG_UNCHARGED: case ITEM_CUTTER_RIG_UNCHARGED: case ITEM_CROT_RIG_UNCHARGED:
    case ITEM_DOLLY_RADAR: case ITEM_DOLLY_BAIT: case ITEM_TASK_LETTER_DONE:
        set_color_id(10);
        break;
    case ITEM_VANISHING_44: case ITEM_VANISHING_76: case ITEM_VANISHING_77: case ITEM_VANISHING_78:
        set_color_id(24);
        break;
    case ITEM_TASK_LETTER_FAILED: set_color_id(7); break;
    default: break;
    }
}

LightPoint* StuffObject::own_light() const {
    auto* l = static_cast<LightPoint*>(light);
    return l && l->holder == this ? l : nullptr;
}

// The holder is what own_light later checks. If no light could be created, light stays null and
// map_step tries again on the next visible frame.
void StuffObject::make_light(int lz, int radius, int intensity, int mode) {
    LightPoint* l = localMapProcess.create_light_point(x, y, lz, radius, intensity, mode);
    if (l) l->holder = this;
    light = l;
}

void StuffObject::stop_light() {
    // A light that burnt out went back to its pool and may serve another object by now: only our own is stopped.
    if (LightPoint* l = own_light()) l->stop();
    light = nullptr;
}

void StuffObject::take_dolly_reading(int codes, int mask) {
    param1 = codes;
    charges = mask;
    recompute_kind();
}

// param1 goes to the universe before it is cleared, and the color is set only after
// recompute_kind, because it depends on the new code.
void StuffObject::free_dolly() {
    worldFreeDolly(x, y, param1);
    param1 = charges = 0;
    recompute_kind();
    baitSet = 0;
    set_kind_color();
    stop_light();
}

XLoadStatus StuffObject::LoadParams(Parser& file) {
    if (!file.try_find_key("ModelID")) return XLoadStatus::failure("Parser: Name not found", "ModelID", 1, 0);
    const char* name = file.next_token();
    if (!name) return XLoadStatus::failure("Model Not Found", "", 1, 0);
    // Set to -1 first so that a name absent from the catalogue is noticed after the search; the
    // first match wins.
    model = -1;
    for (int i = 0; i < modelList.count; ++i)
        if (modelList.names && modelList.names[i] && std::strcmp(modelList.names[i], name) == 0) {
            model = i;
            break;
        }
    if (model < 0) return XLoadStatus::failure("Model Not Found", name, 1, 0);
    if (!file.try_find_key("SizeID")) return XLoadStatus::failure("Parser: Name not found", "SizeID", 1, 0);
    size = 0;
    file >= size;
    return XLoadStatus::success();
}

// Leaves param1 and charges alone. They belong to the single item, and the recompute_kind that
// follows the copy reads them, so they must be set before the item is placed.
void StuffObject::CopyPrototype(const StuffObject& p) {
    deviceIndex = p.deviceIndex;
    deviceClass = p.deviceClass;
    model = p.model;
    itemType = p.itemType;
    itemCode = p.itemCode;
    size = p.size;
}

// Shared by placing and dropping. landing stays 1 until the first ground contact in map_step, and
// the compass entry made here is taken back in PutInUnit.
void StuffObject::map_kind_setup() {
    set_kind_color();
    landing = 0;
    if (itemCode == ITEM_RACE_1A || itemCode == ITEM_RACE_1B) {
        jump_charge = 255;
    } else {
        jump_charge = 0;
        if (compass_kind(itemCode)) worldCompassAddItem(this);
        if (landing_kind(itemCode)) landing = 1;
    }
}

void StuffObject::place_on_map(int px, int py, int pz, const StuffObject& prototype, int mode) {
    CopyPrototype(prototype);
    recompute_kind();
    if (model >= 0 && model < modelList.count) copy_state(modelList.get(model));
    carrier = nullptr;
    itemsDispatcher.connect_item(this);
    x = px & 2047;
    y = wrap_y(py);
    z = pz;
    Status = 0;
    set_active(0);
    // Needs x, y and z in place; the scatter case below chooses between flying and jumping by the
    // result.
    check_visible();
    wasVisible = Visibility;
    switch_analysis(0);
    dropMode = mode;
    bobPhase = 0;
    light = nullptr;
    const WorldClockTime clock = worldClockTime();
    // map_step compares this hour with the clock to decide when a caught dolly goes free.
    dropHour = clock.hour;
    dropMinute = clock.minute;
    timer = 0;
    baitSet = 0;
    targetX = x;
    targetY = y;
    switch (mode) {
    case DROP_SCATTER: {
        // The offset runs from -149 to +150. From x = 100, a random 0 gives 250, while 299 gives
        // -49, which the mask wraps to 1999.
        const int tx = (x + 150 - static_cast<int>(gameRandom(300))) & 2047;
        const int ty = wrap_y(y + 150 - static_cast<int>(gameRandom(300)));
        // In view the item is thrown and flies to the target. Out of view map_step runs no motion,
        // so the item is put there at once.
        if (Visibility) {
            place(1, x, y, z, 0, 0, 0);
            throw_to(x, y, z, tx, ty);
        } else {
            x = tx;
            y = ty;
            place(1, x, y, z, 0, 0, 0);
        }
        targetX = tx;
        targetY = ty;
        break;
    }
    case DROP_HELD:
        switch_analysis(1);
        place(1, x, y, z, 0, 0, 0);
        break;
    case DROP_GROUND: place(4, x, y, z, BaseObject::radius / 2, 0, 0); break;
    default: break;
    }
    map_kind_setup();
    thrown = 0;
    ownerId = 0;
    // Comes last, when position, target and owner are settled, so that the announcement finds the
    // finished item.
    if (net_game_on) {
        item_net_new_ids(*this);
        item_net_announce_map(*this);
    }
}

void StuffObject::place_in_unit(int px, int py, int pz, TovrelUnit* unit, const StuffObject& prototype) {
    CopyPrototype(prototype);
    recompute_kind();
    cargo_add(*unit, this);
    if (model >= 0 && model < modelList.count) copy_state(modelList.get(model));
    carrier = unit;
    Status = 0;
    x = px & 2047;
    y = wrap_y(py);
    z = pz;
    set_active(0);
    light = nullptr;
    thrown = 0;
    targetX = x;
    targetY = y;
    // An item in cargo carries the NetID of its unit's body as owner; on the map the owner is 0.
    ownerId = worldUnitBody(unit)->NetID;
    timer = 0;
    baitSet = 0;
    slotIndex = -1;
    // Only the machine that drives the unit announces the item, which keeps the other players from
    // announcing it too.
    if (net_game_on && (worldUnitBody(unit)->Status & STATUS_DRIVEN_HERE)) {
        item_net_new_ids(*this);
        item_net_announce_cargo(*this, x, y);
    }
}

// Tests a height band widened by the item's radius, then a circle of both radii, comparing squares
// to avoid a root. With item radius 10, sensor radius 40 and heights 100 to 200, z must be 91 to
// 209; offsets 30 and 39 give 2421, under 2500 and inside, while 30 and 40 give exactly 2500 and
// are outside. An unknown sensor name counts as outside.
bool StuffObject::inside_sensor(const char* name) const {
    const SensorDataType* s = find_sensor(name);
    if (!s) return false;
    const int r = BaseObject::radius;
    if (!(s->bottomZ - r < z && z < s->topZ + r)) return false;
    const int64_t dx = wrapDX(s->x - x), dy = wrapDY(s->y - y), rr = r + s->radius;
    return dx * dx + dy * dy < rr * rr;
}

void StuffObject::Quant() { map_step(); }

void StuffObject::map_step() {
    // Another player's item waiting for its owner: it looks for it every frame and stays out of play meanwhile.
    if (net_game_on && (Status & STATUS_OFF_MAP)) item_update_owner(*this, 0);
    check_visible();
    if (!onMap || (Status & STATUS_OFF_MAP)) return;
    // Goes by the change of hour, not by elapsed time: a dolly set down at 13:59 is free at 14:00.
    // Standing before the visibility test, it also works out of view.
    if (itemCode == ITEM_DOLLY_CAUGHT && worldClockTime().hour != dropHour) free_dolly();
    // Out of view there is no motion and so no landing to wait for: vanishing kinds are removed at
    // once, and landing kinds go back to the universe before removal.
    if (!Visibility) {
        if (vanishing_kind(itemCode)) Status |= STATUS_REMOVE;
        if (landing_kind(itemCode)) {
            worldReturnItem(itemType, param1, charges);
            Status |= STATUS_REMOVE;
        }
        stop_light();
        wasVisible = 0;
        return;
    }
    ++itemsDispatcher.seenItems;
    // Read before motion_quant runs, so it holds the contact left by earlier steps.
    const bool grounded = (dynamicState & CONTACT_GROUND) != 0;
    if (itemCode == ITEM_DOLLY_CAUGHT) {
        if (!light) make_light(512, 2 * BaseObject::radius, 63, 3);
        // The light does not move by itself; it is carried along with the item each frame, at a
        // fixed height.
        if (LightPoint* l = own_light()) l->setPosition(x, y, 512);
    } else if (itemCode == ITEM_DOLLY_BAIT) {
        if (!light) make_light(512, BaseObject::radius, 63, 2);
    } else if (itemCode == ITEM_PROTRACTOR && CurrentWorld == 8) {
        // Once the sign is done, the protractor is pushed upward with a random power of 0 to 14
        // each frame while z is 254 or less.
        if (worldStoryWord(STORY_SIGN_DONE)) {
            if (!light) make_light(z, 80, 63, 2);
            if (z <= 254) {
                const int spin = static_cast<int>(random_raw() & 7);
                const int power = static_cast<int>(random_raw() % 15);
                push(Real3(0, 0, 64), power, spin);
            }
        } else if (grounded && worldStoryWord(STORY_LIGHT_TIMER) && inside_sensor("SIGN")) {
            // Setting this word makes the event happen once: from the next frame on, the branch
            // above is taken instead.
            worldStoryWord(STORY_SIGN_DONE) = 1;
            interfaceCalls.openWorldLink(7, 7);
            interfaceCalls.prepareWorldsMenu();
            paletteTransitionQueue.post(8, 50, nullptr);
            worldCameraVibration();
            soundPlay(SOUND_SPOBS, 0, 0);
            worldStoryWord(STORY_LIGHT_TIMER) = 0;
        }
    } else if (itemCode == ITEM_VIVOVOZ && CurrentWorld == 3) {
        if (worldStoryWord(STORY_RING_TIMER) && !worldStoryWord(STORY_SPOT1_DONE) && grounded &&
            inside_sensor("Spot1")) {
            // The done word, tested in the condition above, keeps the event from repeating. The
            // item is marked for removal but still finishes this frame's step.
            worldStoryWord(STORY_SPOT1_DONE) = 1;
            paletteTransitionQueue.post(7, 50, nullptr);
            Status |= STATUS_REMOVE;
            worldStoryWord(STORY_WORLD3_DOORS_OPEN) = 0;
            interfaceCalls.openWorldLink(7, 7);
            worldCameraVibration();
            worldStoryWord(STORY_RING_TIMER) = 0;
            soundPlay(SOUND_SPOBS, 0, 0);
        }
    } else if (vanishing_kind(itemCode)) {
        if (grounded) Status |= STATUS_REMOVE;
    } else if (landing_kind(itemCode)) {
        // landing is cleared on the first contact, so an item resting on the ground leaves one
        // crater and not one per frame.
        if (landing > 0 && grounded) {
            landing = 0;
            CraterProcess.start(x, y, z, 15, 20);
            effectDispatcher.createDeform(Int3(x, y, z), 0, 1);
        }
    } else {
        // Also puts out the light of an item whose code has changed from a lit kind to a plain
        // one.
        stop_light();
    }
    // The item has just come into view. Its motion stood still meanwhile, so its body is set up
    // anew by drop mode or type; types 35 and 36 start from height 0.
    if (!wasVisible) {
        if (dropMode == DROP_HELD)
            place(1, x, y, z, 0, 0, 0);
        else if (itemType == 35 || itemType == 36)
            place(8, x, y, 0, 0, 0, 0);
        else
            place(16, x, y, z, 0, 0, 0);
    }
    wasVisible = 1;
    motion_quant();
    // The motion may have carried the item across the map's edge.
    x &= 2047;
    y = wrap_y(y);
}

void StuffObject::DrawQuant() {
    if (!onMap || (Status & STATUS_OFF_MAP)) return;
    if (itemCode != ITEM_DOLLY_CAUGHT && itemCode != ITEM_DOLLY_BAIT) {
        // A full turn is 4096, so a bob takes about 24 drawn frames. With a sine between -1 and 1,
        // the size swings between 0.875 and 1.125 of the copy. The two dolly codes are left out
        // and keep their size.
        bobPhase = (bobPhase + 170) & 4095;
        scale_size = scale_size_copy * (1.0 + 0.125 * fixed_sin(bobPhase));
    }
    render();
}

// Only marks the item; it stays on the map until PutInUnit. Since a set carrier blocks further
// touches, the first unit to touch gets the item.
void StuffObject::Touch(GeneralObject* other) {
    if (!onMap || (Status & STATUS_OFF_MAP) || !other || other->ID != ID_TOVREL || carrier) return;
    Status |= STATUS_TOUCHED;
    carrier = worldUnitOf(other);
}

// carrier must have been set, as by Touch, because it is used without a check. The item leaves the
// map list before it joins the cargo, and Status = 0 also clears the touched mark.
void StuffObject::PutInUnit() {
    TovrelUnit* unit = carrier;
    itemsDispatcher.disconnect_item(this);
    cargo_add(*unit, this);
    Status = 0;
    stop_light();
    baitSet = 0;
    ownerId = worldUnitBody(unit)->NetID;
    if (compass_kind(itemCode)) worldCompassRemoveItem(this);
    if (net_game_on && (worldUnitBody(unit)->Status & STATUS_DRIVEN_HERE)) {
        item_net_hand_over(NetID);
        item_net_announce_cargo(*this, targetX, targetY);
    }
}

// Handles four cases: a throw by another player's unit, a plain setting down, a thrown bait and
// any other throw. A tx of -1 means that no target was given. Each case leaves a target in tx and
// ty, which the common end stores and uses.
void StuffObject::DropFromUnit(int px, int py, int pz, int isThrown, int tx, int ty) {
    TovrelUnit* unit = carrier;
    stop_light();
    x = px & 2047;
    y = wrap_y(py);
    z = pz;
    Status = 0;
    check_visible();
    bobPhase = 0;
    const WorldClockTime clock = worldClockTime();
    dropHour = clock.hour;
    dropMinute = clock.minute;
    // An item placed as held counts as held only until it is first taken; map_step no longer
    // treats DROP_HELD_TAKEN like DROP_HELD.
    dropMode = dropMode == DROP_HELD ? DROP_HELD_TAKEN : DROP_GROUND;
    switch_analysis(0);
    map_kind_setup();
    thrown = isThrown;
    if (isThrown && net_game_on && unit && !(worldUnitBody(unit)->Status & STATUS_DRIVEN_HERE)) {
        // Another player's throw: the bait digs where it is, the item flies to the target that player chose.
        if (itemCode == ITEM_DOLLY_BAIT) {
            baitSet = 1;
            CraterProcess.start(x, y, z, 15, 8);
        }
        place(1, x, y, z, 0, 0, 0);
        if (tx == -1) {
            tx = x;
            ty = y;
        }
        throw_to(x, y, z, tx, ty);
    } else if (!isThrown) {
        place(1, x, y, z, 0, 0, 0);
        tx = x;
        ty = y;
    } else if (itemCode == ITEM_DOLLY_BAIT) {
        x = (x + itemsDispatcher.dropOffset[0]) & 2047;
        y = wrap_y(y + itemsDispatcher.dropOffset[1]);
        place(4, x, y, 0, 0, 0, 0);
        baitSet = 1;
        CraterProcess.start(x, y, z, 15, 8);
        tx = x;
        ty = y;
    } else {
        place(1, x, y, z, 0, 0, 0);
        if (tx == -1) {
            // Only the player's own unit, when ready to aim, throws by the drop offset; others
            // scatter by -149 to +150 on each axis, as place_on_map does.
            const bool aims = unit && unit == worldPlayerUnit() && worldUnitReadyToAim(unit);
            if (aims) {
                tx = (x + itemsDispatcher.dropOffset[0]) & 2047;
                ty = wrap_y(y + itemsDispatcher.dropOffset[1]);
            } else {
                tx = (x + 150 - static_cast<int>(gameRandom(300))) & 2047;
                ty = wrap_y(y + 150 - static_cast<int>(gameRandom(300)));
            }
        }
        throw_to(x, y, z, tx, ty);
    }
    if (unit) {
        cargo_remove(*unit, this);
        // When the queue is full only the touch record is skipped; the drop itself goes on.
        if (worldTouchCount(TOUCH_ITEM_DROPPED) < ITEM_QUEUE_LIMIT)
            worldAddTouch(TOUCH_ITEM_DROPPED, ID, worldUnitBody(unit), this);
    }
    itemsDispatcher.connect_item(this);
    ownerId = 0;
    targetX = tx;
    targetY = ty;
    // An unseen item gets no motion from map_step, so it would never finish its flight; it is put
    // on its target directly.
    if (!Visibility) {
        x = tx & 2047;
        y = wrap_y(ty);
        place(1, x, y, z, 0, 0, 0);
    }
    wasVisible = Visibility;
    // Cleared only now, as Touch ignores an item that has a carrier. The code below works with the
    // saved unit.
    carrier = nullptr;
    if (net_game_on && unit && (worldUnitBody(unit)->Status & STATUS_DRIVEN_HERE)) {
        item_net_hand_over(StuffID);
        item_net_announce_map(*this);
    }
}

// ---- GunDevice ----

const BulletControlType* gun_bullet(const StuffObject* item) {
    // The cast gives null for a null item and for one that is not a gun; a gun without a bullet
    // record gives null as well.
    const auto* gun = dynamic_cast<const GunDevice*>(item);
    return gun ? gun->bulletRecord : nullptr;
}

bool GunDevice::hypnotise() const { return bulletRecord && bulletRecord->bulletId == BULLET_HYPNOTISE; }

XLoadStatus GunDevice::LoadParams(Parser& file) {
    XLoadStatus s = StuffObject::LoadParams(file);
    if (!s) return s;
    if (!file.try_find_key("GunID")) return XLoadStatus::failure("Parser: Name not found", "GunID", 1, 0);
    gunId = 0;
    file >= gunId;
    return XLoadStatus::success();
}

// The prototype must itself be a GunDevice, since the cast is unchecked. A gunId outside the
// bullet table leaves bulletRecord null, and hypnotise is then false.
void GunDevice::CopyPrototype(const StuffObject& p) {
    StuffObject::CopyPrototype(p);
    const auto& g = static_cast<const GunDevice&>(p);
    gunId = g.gunId;
    bulletRecord = gunId >= 0 && gunId < bulletTypeCount && bulletTypes ? &bulletTypes[gunId] : nullptr;
}

void GunDevice::Quant() {
    if (timer > 0) {
        --timer;
        // Codes 57 to 59 lose their charge when the timer runs out: from 2, the first frame only
        // counts down to 1 and the second reaches 0 and switches. Codes 73 to 75 are active while
        // it still runs.
        if (timer == 0 && kind_in(itemCode, 57, 59)) {
            charges = 0;
            recompute_kind();
            set_color_id(10);
        } else if (timer > 0 && kind_in(itemCode, 73, 75)) {
            // Every timer ends: one that has just run out leaves the device idle (a timer of 1 never turns it
            // active with nothing left to count).
            charges = 1;
            recompute_kind();
            set_color_id(11);
        }
    }
    StuffObject::Quant();
}

void GunDevice::PutInUnit() {
    TovrelUnit* unit = carrier;
    StuffObject::PutInUnit();
    if (hypnotise()) {
        if (itemCode == ITEM_HYPNOTISE_RUDDER || itemCode == ITEM_HYPNOTISE_SHRINK) {
            const MovingObject* body = worldUnitBody(unit);
            effectDispatcher.createDeform(Int3(body->x, body->y, body->z), 0, 1);
            if (const MovingObject* player = worldPlayerBody())
                soundPlay(SOUND_SHOT1, 0, wrapDX(player->x - body->x));
        } else if (itemCode == ITEM_HYPNOTISE_EXCHANGE) {
            start_exchange(unit);
            // The charge is spent whether or not start_exchange found a partner.
            charges = 0;
            recompute_kind();
            set_color_id(10);
        }
    }
    // Cleared at the end because start_exchange reads it to find who dropped the device.
    lastCarrier = nullptr;
}

// Needs an earlier carrier, still in view and different from the new one. In a network game it
// only sends a request; otherwise both units must be in view, one of them the player's, and each
// gets a request naming the other.
void GunDevice::start_exchange(TovrelUnit* unit) {
    TovrelUnit* dropper = lastCarrier;
    if (!dropper || dropper == unit || !worldUnitInView(dropper)) return;
    if (net_game_on) {
        worldCarExchangeNetRequest(unit, dropper);
        return;
    }
    if (!worldUnitInView(unit)) return;
    TovrelUnit* player = worldPlayerUnit();
    if (unit != player && dropper != player) return;
    if (player) soundPlay(SOUND_SHOT1, 0, wrapDX(worldUnitBody(player)->x - worldUnitBody(unit)->x));
    worldCarExchangeRequest(unit, dropper);
    worldCarExchangeRequest(dropper, unit);
}

void GunDevice::DropFromUnit(int px, int py, int pz, int isThrown, int tx, int ty) {
    TovrelUnit* unit = carrier;
    // CarriedQuant stops once the carrier is gone, so a shrunken body must get its size back here.
    // With the timer at 0 it has already been restored. The rudder is simply no longer held at 0.
    if (unit && hypnotise() && timer > 0 && (itemCode == ITEM_HYPNOTISE_RUDDER || itemCode == ITEM_HYPNOTISE_SHRINK)) {
        MovingObject* body = worldUnitBody(unit);
        effectDispatcher.createDeform(Int3(body->x, body->y, body->z), 0, 1);
        if (itemCode == ITEM_HYPNOTISE_SHRINK) body->scale_size = body->scale_size_copy;
    }
    // Remembered for a possible exchange at the next pick-up; the unit was saved first because the
    // base method clears carrier.
    lastCarrier = unit;
    StuffObject::DropFromUnit(px, py, pz, isThrown, tx, ty);
}

void GunDevice::CarriedQuant() {
    if (!hypnotise() || !carrier || timer <= 0) return;
    TovrelUnit* unit = carrier;
    MovingObject* body = worldUnitBody(unit);
    if (itemCode == ITEM_HYPNOTISE_RUDDER) {
        body->rudder = 0;
    } else if (itemCode == ITEM_HYPNOTISE_SHRINK) {
        // Computed from the copy and not from the current size, so repeating it each frame keeps
        // the body at half size instead of halving it again.
        body->scale_size = body->scale_size_copy * 0.5;
    } else {
        return;
    }
    // With a timer of 3 the effect is applied in three calls; the third brings it to 0 and goes on
    // to the ending below.
    if (--timer > 0) return;
    effectDispatcher.createDeform(Int3(body->x, body->y, body->z), 0, 1);
    // Must stand before recompute_kind, which may change the itemCode tested here and leave the
    // body small.
    if (itemCode == ITEM_HYPNOTISE_SHRINK) body->scale_size = body->scale_size_copy;
    charges = 0;
    recompute_kind();
    set_color_id(10);
    if (unit == worldPlayerUnit()) interfaceCalls.refreshItem(this);
}
