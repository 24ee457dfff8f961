// The items dispatcher: the items' keys of "game.lst", the device list "device.lst" with its prototypes, the
// three item pools, placing and removing items, the per-frame step with the touches, and the cargo lists.
#include "world/items_dispatcher.h"

#include "dynamics/moving_object.h"
#include "network/net_connect.h"

#include <cstring>

#include "terrain/map_geometry.h"
#include "core/sound_effects.h"
#include "core/sound_ids.h"
#include "world/interface_calls.h"
#include "terrain/parser.h"
#include "world/touch_queues.h"
#include "world/unit_calls.h"
#include "world/universe_calls.h"

// Moves items between three states: waiting in a class pool, lying on the map, or carried in a
// unit's cargo. init reads the pool sizes, builds the pools and then loads one prototype per
// device line; place_item pops a pooled item and sets it up from the prototype of its type. Each
// frame quant steps the map items first and then settles removals and touches, which either move
// an item into cargo, merge its charges or leave it lying. remove_item returns it to its pool, and
// the objects themselves live until free.
ItemsDispatcher itemsDispatcher;

namespace {

XLoadStatus missing(const char* key) { return XLoadStatus::failure("Parser: Name not found", key, 1, 0); }
XLoadStatus badCount() { return XLoadStatus::failure("Bad Item Count"); }

// A missing key leaves v untouched and returns a failure; a found key overwrites it, starting from
// zero.
XLoadStatus read_int(Parser& p, const char* key, int32_t& v) {
    if (!p.try_find_key(key)) return missing(key);
    v = 0;
    p >= v;
    return XLoadStatus::success();
}

// Kinds a full pool never recycles for a unit's cargo.
bool protected_kind(int k) { return (k >= 37 && k <= 43) || (k >= 46 && k <= 55) || k == 61 || k == 72; }

StuffObject* make_item(int deviceClass) {
    switch (deviceClass) {
    case DEVICE_GUN: return new GunDevice;
    case DEVICE_CHANGER: return new ChangerDevice;
    default: return new StuffObject;
    }
}

}  // namespace

XLoadStatus ItemsDispatcher::read_game_keys(Parser& gameList) {
    if (!gameList.try_find_key("NumItems")) return missing("NumItems");
    // The counts stand in the order of DeviceClass: guns, changers, others. Each must lie in 0 to
    // ITEM_POOL_MAX, since it sizes a pool.
    for (int32_t& n : classSizes) {
        n = 0;
        gameList >= n;
        if (n < 0 || n > ITEM_POOL_MAX) return badCount();
    }
    // Each read runs only while the status is good, so the first missing key is the one reported.
    XLoadStatus s = read_int(gameList, "UnitEnergy", unitEnergy);
    if (s) s = read_int(gameList, "UnitArmor", unitArmor);
    if (s) s = read_int(gameList, "UnitDeletaEnergy", unitDeltaEnergy);
    return s;
}

// Needs classSizes from read_game_keys. Every item goes both into its pool and into allItems,
// which still knows it after it has been popped, so free can delete it wherever it is.
void ItemsDispatcher::build_pools() {
    totalItems = 0;
    for (int c = 0; c < DEVICE_CLASS_COUNT; ++c) {
        classPools[c].init(classSizes[c]);
        for (int i = 0; i < classSizes[c]; ++i) {
            StuffObject* item = make_item(c);
            item->deviceClass = c;
            item->Init(&classPools[c]);
            classPools[c].push(item);
            allItems.push_back(item);
        }
        totalItems += classSizes[c];
    }
}

XLoadStatus ItemsDispatcher::read_devices(Parser& devices) {
    int32_t n = 0;
    XLoadStatus s = read_int(devices, "NumDeviceType", n);
    if (!s) return s;
    // Each device line needs at least its two keys, so the file's length bounds the count too.
    if (n < 0 || n > DEVICE_TYPE_MAX || n > devices.text_length() / 16 + 1) return badCount();
    // A repeated read starts afresh: the old prototypes go, and the by-type table is emptied so
    // that it holds no pointer to them.
    for (StuffObject* old : prototypes) delete old;
    prototypes.clear();
    deviceCount = 0;
    // A count of zero or less gives an empty table, and the first device line then fails the type
    // check.
    prototypeByType.assign(worldItemTypeCount() > 0 ? worldItemTypeCount() : 0, nullptr);
    for (int32_t i = 0; i < n; ++i) {
        if (!devices.try_find_key("DeviceID")) return missing("DeviceID");
        const char* kind = devices.next_token();
        int deviceClass = -1;
        if (kind && std::strcmp(kind, "Gun") == 0) deviceClass = DEVICE_GUN;
        else if (kind && std::strcmp(kind, "Changer") == 0) deviceClass = DEVICE_CHANGER;
        else if (kind && std::strcmp(kind, "Other") == 0) deviceClass = DEVICE_OTHER;
        if (deviceClass < 0) return XLoadStatus::failure("Bad Device ID");
        if (!devices.try_find_key("EktDeviceName")) return missing("EktDeviceName");
        const char* name = devices.next_token();
        const int type = name ? worldItemTypeByName(name) : -1;
        if (type < 0 || type >= static_cast<int>(prototypeByType.size()))
            return XLoadStatus::failure("Bad Item ID");
        StuffObject* proto = make_item(deviceClass);
        // The prototype joins the owning list before LoadParams can fail, so a bad line leaves
        // nothing unowned. The by-type entry follows only after success. If two lines name the
        // same type, the later one serves it.
        prototypes.push_back(proto);
        deviceCount = static_cast<int32_t>(prototypes.size());
        proto->deviceClass = deviceClass;
        proto->deviceIndex = i;
        proto->itemType = type;
        proto->itemCode = worldItemTypeCode(type);
        s = proto->LoadParams(devices);
        if (!s) return s;
        prototypeByType[type] = proto;
    }
    return XLoadStatus::success();
}

void ItemsDispatcher::init(Parser& gameList) {
    UnitList::init(&gameList);
    // The order matters: the pools need the sizes read here. A failure in either file aborts the
    // program.
    xtAbortOnFailure(read_game_keys(gameList));
    build_pools();
    Parser devices("device.lst");
    xtAbortOnFailure(read_devices(devices));
}

ItemsDispatcher::~ItemsDispatcher() {
    // After free the list is empty, so nothing is deleted twice.
    for (StuffObject* p : prototypes) delete p;
}

void ItemsDispatcher::free() {
    // Map items leave the dispatcher's list and the global one while they still exist; only
    // afterwards are the objects deleted through allItems.
    for (BaseObject* p = tail; p;) {
        auto* item = static_cast<StuffObject*>(p);
        p = p->older;
        disconnect_item(item);
    }
    for (StuffObject* p : prototypes) delete p;
    prototypes.clear();
    prototypeByType.clear();
    deviceCount = 0;
    for (StuffObject* item : allItems) delete item;
    allItems.clear();
    for (ObjectStack& pool : classPools) pool.free();
    for (int32_t& n : classSizes) n = 0;
    totalItems = 0;
    count = 0;
    tail = nullptr;
}

void ItemsDispatcher::connect_item(StuffObject* item) {
    connect_global(item);
    item->onMap = 1;
}

void ItemsDispatcher::disconnect_item(StuffObject* item) {
    // onMap makes a second call harmless: an item in cargo or in its pool is in neither list.
    if (!item->onMap) return;
    gameObjectDispatcher.disconnect(item);
    disconnect(item);
    item->onMap = 0;
}

void ItemsDispatcher::remove_item(StuffObject* item) {
    // No touch event or computer driver keeps the item once it is back in its pool.
    if (item->onMap) worldReleaseObject(item, 0);
    item->stop_light();
    disconnect_item(item);
    item->carrier = nullptr;
    // Assigned, not or-ed in: a pending touch or any other flag is dropped with it. The cargo
    // links are not undone here.
    item->Status = STATUS_REMOVE;
    if (item->owner) item->owner->push(item);
}

StuffObject* ItemsDispatcher::place_item(int x, int y, int z, int type, int value1, int value2, TovrelUnit* unit,
                                         int mode) {
    if (type < 0 || type >= static_cast<int>(prototypeByType.size()) || !prototypeByType[type]) return nullptr;
    const StuffObject& proto = *prototypeByType[type];
    const int c = proto.deviceClass;
    auto* item = static_cast<StuffObject*>(classPools[c].pop());
    // Only a unit's cargo may recycle a map item when the pool is empty; a placement on the map
    // just fails. The search starts at the tail and gives up the first item of the same class
    // whose kind is not protected. If there is none, the second pop finds nothing either and the
    // result is null.
    if (!item && unit) {
        for (BaseObject* p = tail; p; p = p->older) {
            auto* candidate = static_cast<StuffObject*>(p);
            if (candidate->deviceClass != c || protected_kind(candidate->itemCode)) continue;
            remove_item(candidate);
            break;
        }
        item = static_cast<StuffObject*>(classPools[c].pop());
    }
    if (!item) return nullptr;
    item->param1 = value1;
    item->charges = value2;
    if (!unit) {
        // Mode 0 means "choose by height": z 2048 gives DROP_GROUND, while z 300 gives DROP_HELD.
        // Other modes pass through unchanged.
        if (mode == 0) mode = z == 2048 ? DROP_GROUND : DROP_HELD;
        item->place_on_map(x, y, z, proto, mode);
    } else {
        item->place_in_unit(x, y, z, unit, proto);
    }
    if (c == DEVICE_GUN) {
        // A pooled gun may come from an earlier use, so the unit that dropped it then is
        // forgotten.
        static_cast<GunDevice*>(item)->lastCarrier = nullptr;
        if (type >= 8 && type <= 10) item->set_color_id(10);
    }
    return item;
}

void ItemsDispatcher::quant() {
    if (net_game_on) spawn_network_items();
    seenItems = 0;
    // An item's step may hand it to its owner's cargo (it leaves the list): the next one is taken first.
    for (BaseObject* p = tail; p;) {
        BaseObject* next = p->older;
        static_cast<StuffObject*>(p)->Quant();
        p = next;
    }
    // Removals and touches wait until every item has stepped. A removal wins over a touch in the
    // same frame.
    for (BaseObject* p = tail; p;) {
        auto* item = static_cast<StuffObject*>(p);
        p = p->older;
        if (item->Status & STATUS_REMOVE) {
            remove_item(item);
            continue;
        }
        if (!(item->Status & STATUS_TOUCHED)) continue;
        // Cleared at once, so a touch is answered only one time. If the item has gone off the map
        // or no unit is recorded, the touch is simply forgotten.
        item->Status &= ~STATUS_TOUCHED;
        TovrelUnit* unit = item->carrier;
        if (!item->onMap || (item->Status & STATUS_OFF_MAP) || !unit) {
            item->carrier = nullptr;
            continue;
        }
        // Answer 1 takes the item as a cargo entry of its own, 2 adds its charges to one already
        // carried, and anything else leaves it on the map with its carrier cleared.
        const int answer = worldUnitCheckItem(unit, item);
        const bool player = unit == worldPlayerUnit();
        if (answer == 1) {
            item->PutInUnit();
            // A full queue drops only the event; the item is taken all the same.
            if (worldTouchCount(TOUCH_ITEM_TAKEN) < ITEM_QUEUE_LIMIT)
                worldAddTouch(TOUCH_ITEM_TAKEN, item->ID, worldUnitBody(unit), item);
            if (player) {
                // Marked as not mounted before the interface hears of it.
                item->slotIndex = -1;
                interfaceCalls.sendEvent(ACI_EVENT_PUT_ITEM, item, 0);
            }
        } else if (answer == 2) {
            worldReleaseObject(item, 0);
            for (StuffObject* c = *worldUnitCargo(unit).first; c; c = c->cargoNext)
                if (c->itemType == item->itemType) {
                    // Only the first cargo item of the type gains: 20 charges carried and 15
                    // picked up make 35. The picked-up object then returns to its pool.
                    c->charges += item->charges;
                    break;
                }
            remove_item(item);
        } else {
            item->carrier = nullptr;
        }
        if ((answer == 1 || answer == 2) && player) {
            // After a merge the item is already back in its pool, but the object still exists, so
            // its position and kind can be read here.
            soundPlay(SOUND_ITEM, 0, wrapDX(item->x - worldUnitBody(unit)->x));
            interfaceCalls.reportPickup(item->itemCode);
        }
    }
}

void ItemsDispatcher::release_dolly_items() {
    // The list holds map items only, so a bait in a unit's cargo keeps its dolly.
    for (BaseObject* p = tail; p; p = p->older) {
        auto* item = static_cast<StuffObject*>(p);
        if (item->itemCode != ITEM_DOLLY_CAUGHT) continue;
        item->free_dolly();
    }
}

void cargo_add(TovrelUnit& unit, StuffObject* item) {
    const WorldCargo cargo = worldUnitCargo(&unit);
    // The old links are overwritten, so the item must not be in any cargo when it joins. Writing
    // through cargo.first changes the unit's own head pointer.
    item->cargoPrevious = nullptr;
    item->cargoNext = *cargo.first;
    if (*cargo.first) (*cargo.first)->cargoPrevious = item;
    *cargo.first = item;
    ++*cargo.count;
}

void cargo_remove(TovrelUnit& unit, StuffObject* item) {
    const WorldCargo cargo = worldUnitCargo(&unit);
    // Membership is checked first: unlinking an item of another unit would damage that unit's
    // chain and lower the wrong count.
    bool found = false;
    for (StuffObject* c = *cargo.first; c; c = c->cargoNext)
        if (c == item) found = true;
    if (!found) return;
    // Without a predecessor the item is the head, so the unit's head pointer moves on, to null if
    // it was the last.
    if (item->cargoPrevious)
        item->cargoPrevious->cargoNext = item->cargoNext;
    else
        *cargo.first = item->cargoNext;
    if (item->cargoNext) item->cargoNext->cargoPrevious = item->cargoPrevious;
    item->cargoNext = item->cargoPrevious = nullptr;
    --*cargo.count;
}
