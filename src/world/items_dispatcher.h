// Items on the map: the item classes (plain, gun, changer), the device list "device.lst" with one prototype per
// line, the items dispatcher with its three pools, the world open and close of items, their step, touches and
// the universe's item events.
#pragma once

#include <cstdint>
#include <vector>

#include "core/object_lists.h"
#include "dynamics/moving_object.h"
#include "core/object_pools.h"
#include "lib/zurur/xreader.h"
#include "terrain/object.h"
#include "world/item_kind_codes.h"

class Parser;
class TovrelUnit;
struct BulletControlType;
class LightPoint;

// Device classes: the pool an item comes from.
enum DeviceClass : int32_t { DEVICE_GUN = 0, DEVICE_CHANGER = 1, DEVICE_OTHER = 2, DEVICE_CLASS_COUNT = 3 };

// How an item came to the map.
enum DropMode : int32_t { DROP_GROUND = 0, DROP_SCATTER = 1, DROP_HELD = 2, DROP_HELD_TAKEN = 3 };

// Most device lines and pooled items of one class that "device.lst" and "game.lst" may ask for.
constexpr int32_t DEVICE_TYPE_MAX = 1024;
constexpr int32_t ITEM_POOL_MAX = 4096;
// Entries the AI's item queues hold before they drop events.
constexpr int32_t ITEM_QUEUE_LIMIT = 500;

// The plain item ("Other" devices); ObjectID 0x1000.
class StuffObject : public MovingObject {
public:
    int32_t deviceClass = DEVICE_OTHER;
    int32_t model = 0;                  // index in the model list
    int32_t itemType = 0;               // universe item type
    // The record the interface shows: kind code, parameter 1, parameter 2 (the charges), one more word, the
    // flags and the weapon slot it is mounted in (-1 when not mounted).
    int32_t itemCode = 0;
    int32_t param1 = 0;
    int32_t charges = 0;
    int32_t uiWord = -1;
    int32_t uiFlags = 0;
    int32_t slotIndex = -1;
    TovrelUnit* carrier = nullptr;      // the unit that touched it this frame, or that carries it
    int32_t dropMode = DROP_GROUND;
    int32_t deviceIndex = 0;            // line of "device.lst"
    int32_t size = 0;                   // "SizeID"
    StuffObject* cargoNext = nullptr;   // next and previous item in the carrier's cargo
    StuffObject* cargoPrevious = nullptr;
    void* light = nullptr;              // the light point that marks some kinds, or none
    int32_t bobPhase = 0;
    TovrelUnit* lastCarrier = nullptr;  // guns: the unit that dropped it
    int32_t StuffID = 0;                // the second network identity (class 1)
    int32_t targetX = 0, targetY = 0;
    int32_t thrown = 0;
    int32_t ownerId = 0;                // network identity of the carrying unit, 0 on the map
    int32_t dropHour = 0, dropMinute = 0;
    int32_t timer = 0;                  // device charge countdown in frames
    int32_t baitSet = 0;
    int32_t wasVisible = 0;             // on screen the frame before
    int32_t landing = 0;                // kinds 62 to 64 and 68: 1 until it first lands
    int32_t onMap = 0;                  // 1 while it lies on the map (in the dispatcher's list)

    StuffObject() { ID = ID_ITEM; }

    void Init(ObjectStack* pool) override;
    using GeneralObject::Init;
    void Quant() override;
    void Touch(GeneralObject* other) override;
    void DrawQuant() override;

    // Leaves the map into the toucher's cargo; leaves the carrier's cargo onto the map at (x, y, z).
    virtual void PutInUnit();
    virtual void DropFromUnit(int px, int py, int pz, int isThrown, int tx, int ty);
    virtual void ReservedHook() {}
    virtual void Unmounted(TovrelUnit* /*unit*/) {}
    virtual void CarriedQuant() {}
    // The device line's keys after "EktDeviceName".
    virtual XLoadStatus LoadParams(Parser& file);
    virtual void CopyPrototype(const StuffObject& prototype);

    // The kind code recomputed from the type and both parameters.
    void recompute_kind();
    // The body colour of the kind.
    void set_kind_color();
    // Copies the prototype onto the map at (x, y, z) in a drop mode; into a unit's cargo.
    void place_on_map(int px, int py, int pz, const StuffObject& prototype, int mode);
    void place_in_unit(int px, int py, int pz, TovrelUnit* unit, const StuffObject& prototype);
    // Whether the item lies inside the named sensor of the world.
    bool inside_sensor(const char* name) const;
    // The kind set-up of an item that reaches the map (jump charge, compass, landing value).
    void map_kind_setup();
    // Stops the item's light (only while it is still the item's own) and forgets it.
    void stop_light();
    // A light point of the map processes at the item (height lz), kept as the item's own; none when the pool is
    // empty.
    void make_light(int lz, int radius, int intensity, int mode);
    // The item's light while the light still serves it, else null.
    LightPoint* own_light() const;
    // The dolly reading of a cirt item: the closeness codes and the dollies' bits, then the kind they give.
    void take_dolly_reading(int codes, int mask);
    // A caught dolly freed: both parameters 0, the kind recomputed, no bait, its colour, no light.
    void free_dolly();
    // The map step after the gun timer (the plain item's slot 6).
    void map_step();
};

// A weapon item, with its shot kind.
class GunDevice : public StuffObject {
public:
    GunDevice() { deviceClass = DEVICE_GUN; }
    int32_t gunId = 0;                                 // "GunID"
    const BulletControlType* bulletRecord = nullptr;

    void Quant() override;
    void PutInUnit() override;
    void DropFromUnit(int px, int py, int pz, int isThrown, int tx, int ty) override;
    void CarriedQuant() override;
    XLoadStatus LoadParams(Parser& file) override;
    void CopyPrototype(const StuffObject& prototype) override;
    // Whether its shot kind is the "Hypnotise" one.
    bool hypnotise() const;
    // The ';' device taken by a unit other than the one that dropped it: both units ask for an exchange.
    void start_exchange(TovrelUnit* unit);
};

// The shot kind record of a gun item; null for other items and guns without one.
const BulletControlType* gun_bullet(const StuffObject* item);

// A changer item; nothing beyond its pool.
class ChangerDevice : public StuffObject {
public:
    ChangerDevice() { deviceClass = DEVICE_CHANGER; }
};

class ItemsDispatcher : public UnitList {
public:
    int32_t totalItems = 0;
    int32_t classSizes[DEVICE_CLASS_COUNT] = {};
    ObjectStack classPools[DEVICE_CLASS_COUNT];
    std::vector<StuffObject*> allItems;
    int32_t deviceCount = 0;
    std::vector<StuffObject*> prototypes;        // by device line
    std::vector<StuffObject*> prototypeByType;   // by universe item type (null: no device line)
    int32_t seenItems = 0;
    int32_t unitEnergy = 0, unitArmor = 0, unitDeltaEnergy = 0;
    int32_t dropOffset[3] = {83, 0, 0};          // the world view's last offset from its centre

    ItemsDispatcher() = default;
    // The device prototypes are the dispatcher's alone: a program that ends without freeing the game's data (F10
    // in a town goes straight to the exit picture) frees them here.
    ~ItemsDispatcher();
    ItemsDispatcher(const ItemsDispatcher&) = delete;
    ItemsDispatcher& operator=(const ItemsDispatcher&) = delete;

    // Reads the items' keys of "game.lst", builds the pools and reads "device.lst"; fatal on a bad file.
    void init(Parser& gameList);
    // The checking cores: the keys of "game.lst"; the device list (prototypes and by-type table).
    XLoadStatus read_game_keys(Parser& gameList);
    XLoadStatus read_devices(Parser& devices);
    void build_pools();
    void free();
    void open(Parser& levelList);
    void close();
    void quant();
    void NetEvent(const NetEventRecord& event) override;
    void net_event_by_stuff_id(const NetEventRecord& event);
    // An item of the universe type on the map (unit null) or in the unit's cargo; null when the type has no
    // device line or its pool is empty.
    StuffObject* place_item(int x, int y, int z, int type, int value1, int value2, TovrelUnit* unit, int mode);
    // Out of every list, back to its pool.
    void remove_item(StuffObject* item);
    void release_dolly_items();
    // The world's universe items placed on the map, and the world's list emptied.
    void place_world_items();
    // Network games, every frame: the crypts near the view get universe items while few items are about.
    void spawn_network_items();
    // The spawner's gate: a player's vehicle, and fewer map items than a quarter of the pooled ones.
    bool spawn_gate_open() const;
    void connect_item(StuffObject* item);
    void disconnect_item(StuffObject* item);

private:
    void fill_crypts();
    void close_single();
    void late_day_emptying();
};

extern ItemsDispatcher itemsDispatcher;

// The cargo list of a unit: an item joins at the head, or leaves it.
void cargo_add(TovrelUnit& unit, StuffObject* item);
void cargo_remove(TovrelUnit& unit, StuffObject* item);

// The universe's item events: every item of type `from` becomes type `to` (-1: taken away); 1 when the
// player's items changed.
int change_item_kind(int from, int to);
void refresh_items_named(const char* name);
void refresh_type30_items(int task, int outcome);
// The world view: the kind code of the highest map item under the screen point (or -1), and whether the point
// lies on the player's vehicle.
int item_kind_near_point(int sx, int sy);
bool point_on_player(int sx, int sy);
