// World-object base classes: GeneralObject, BaseObject, StaticObject, the kind and status words, network identifiers.
#pragma once

#include <cstdint>

#include "core/net_event_record.h"

class ObjectStack;

// ObjectID: the kind word of a world object, one bit per kind (compared for equality or tested as a mask).
enum ObjectID : int32_t {
    ID_BULLET = 0x1,
    ID_EFFECT = 0x2,            // particle clouds, splashes, target particles, explosions, fire balls,
                                // particle generators; also the map point objects
    ID_INSECT = 0x8,            // also an object whose model came from an animated file
    ID_TOVREL = 0x40,           // every driving unit; also the kind a model object starts with
    ID_CLEF = 0x200,            // the clef object ...
    ID_DEBRIS = 0x200,          // ... and debris share the bit
    ID_DEFORMATION = 0x400,
    ID_ITEM = 0x1000,
    ID_JUMP_BALL = 0x4000,
    ID_STATIC_LOCATION = 0x8000,  // trigger box, hazard zone, explosive barrel
    ID_SKY_FARMER = 0x20000,
    ID_FISH_WARRIOR = 0x40000,
    ID_HORDE = 0x80000,
    ID_HORDE_NEST = 0x100000,
    ID_GLORY_PLACE = 0x400000,
};

// ObjectStatus: the status word of a world object.
enum ObjectStatus : int32_t {
    STATUS_DRIVEN_HERE = 0x1,   // owned and driven by this program: network events addressed to it are ignored
    STATUS_REMOVE = 0x2,        // freed by the owning list after the current pass; the idle state of pooled objects
    STATUS_START_HINT = 0x4,    // start hint pending (the player's unit; cleared by the first driving input)
    STATUS_TOUCHED = 0x8,       // an item touched by a unit; a light point asked to stop
    STATUS_OFF_MAP = 0x10,      // an item carried inside a unit, or a network unit taken out of play
};

// Root of every thing that lives in a world and takes part in the world quant.
// The three Init operations are its only initialisation; the member defaults only keep a fresh object defined.
class GeneralObject {
public:
    int32_t ID = 0;                  // ObjectID kind word
    int32_t NetID = 0;               // network identifier, 0 outside network games
    int32_t Status = 0;              // ObjectStatus word
    int32_t x = 0, y = 0, z = 0;     // map position: x wraps at 2048, y at the map height, z height
    ObjectStack* owner = nullptr;    // the pool the object belongs to, null when allocated on its own
    void* heapBlock = nullptr;       // block of the units heap holding the object (nothing uses the heap)
    int32_t initValue = 0;           // stored by Init(int)

    // Virtual operations in table order.
    virtual void Init(ObjectStack* pool);
    virtual void Init(int value);
    virtual void Init();
    virtual void Free() {}
    virtual void Open() {}
    virtual void Close() {}
    virtual void Quant() {}
    virtual void Move() {}
    virtual void Touch(GeneralObject* /*other*/) {}
    virtual void NetEvent(const NetEventRecord& /*event*/) {}
    virtual void NetSend() {}
    // Lists delete individually allocated objects through a base pointer.
    virtual ~GeneralObject() = default;
};

// A world object that can be listed, seen by the camera and drawn.
class BaseObject : public GeneralObject {
public:
    BaseObject* older = nullptr;     // own-list links (the list or dispatcher that owns the object)
    BaseObject* newer = nullptr;
    int32_t prevX = 0, prevY = 0, prevZ = 0;  // position at the start of the last motion step
    int32_t refX = 0, refY = 0;      // reference point of the movement mark (dynamic-state bit 0x40)
    int32_t dynamicState = 0;        // contact and drawing bits of the motion code and the renderer
    int32_t Visibility = 0;          // 1 while on screen
    int32_t level = 0;               // 1 on the upper level or single-level ground, 0 in or under a gap
    int32_t cameraDistance = 0;      // sort key of the draw list
    int32_t radius = 0;              // map units, for the visibility test
    BaseObject* allOlder = nullptr;  // all-objects list links
    BaseObject* allNewer = nullptr;
    BaseObject* drawNext = nullptr;  // draw list: next (nearer) and previous (farther)
    BaseObject* drawPrev = nullptr;

    virtual void DrawQuant() {}

    // Visibility := 1 when the object (widened by twice its radius) lies in the visible map area: the game view's
    // test, baseObjectVisibilityTest; while the game has set none the visibility stays as it was.
    void check_visible();
};

// The game view's test behind BaseObject::check_visible, set by the game's object system as the program starts. A
// link to code, not state: the program reset leaves it.
extern void (*baseObjectVisibilityTest)(BaseObject& o);

// Base of the static location objects (trigger boxes, hazard zones, explosive barrels).
class StaticObject : public GeneralObject {};

// Network identifiers: serial in bits 0-15, class in 16-21, world in 22-25, client in 26-30, bit 31 for
// location engines and barrels.
constexpr int32_t NID_SERIAL_MASK = 0xFFFF;
constexpr int32_t NID_CLASS_MASK = 0x3F0000;
constexpr int32_t NID_WORLD_MASK = 0x3C00000;
constexpr int32_t NID_CLIENT_MASK = 0x7C000000;
constexpr uint32_t NID_ENGINE_BIT = 0x80000000u;
constexpr uint32_t NID_ROUTE_MASK = 0x803F0000u;  // what the router of incoming events selects by
constexpr int NID_WORLD_SHIFT = 22;
constexpr int NID_CLIENT_SHIFT = 26;
constexpr int NID_CLASS_COUNT = 15;
constexpr int32_t NID_WORLD_EVENT_SERIAL = 83;

// Object classes of network identifiers.
enum NetObjectClass : int {
    NETCLASS_WORLD = 0,           // world events
    NETCLASS_ITEM_SECOND = 1,     // an item's second identifier
    NETCLASS_WEAPON_SLOT = 2,
    NETCLASS_UNIT_SECOND = 3,     // a unit's second identifier (its shots and sounds)
    NETCLASS_UNIT = 9,            // driving units
    NETCLASS_ITEM = 11,
    NETCLASS_LOCATION_ENGINE = 12,
    NETCLASS_BARREL = 14,
};

// Class field (bits 16-21, with bit 31 for classes 12 and 14) of an object class 0..14.
uint32_t netClassField(int objectClass);
// The same field of a named class as a constant: what the router of incoming events compares netIdRoute with.
constexpr uint32_t netRouteOf(NetObjectClass objectClass) {
    return static_cast<uint32_t>(objectClass) << 16 |
           (objectClass == NETCLASS_LOCATION_ENGINE || objectClass == NETCLASS_BARREL ? NID_ENGINE_BIT : 0u);
}

// The client bits (own client number << 26), the identifier base (world << 22 | client bits), the per-class
// serial counters and the serial offset of classes 1 and 11.
extern int32_t netClientBits;
extern int32_t netIdBase;
extern int32_t netSerialCounters[NID_CLASS_COUNT];
extern int32_t netSerialOffset;

// Network game start: client bits from the own client number, counters and base cleared.
void netIdStart(int clientNumber);
// Serial offset: the larger of the second and the twelfth value of the server's attach reply.
void netIdSetSerialOffset(const int32_t attachValues[16]);
// Entering a world: identifier base := world << 22 | client bits.
void netIdEnterWorld(int world);
// Change of world: the counters of classes 12 and 14 start again.
void netIdClearWorldCounters();
// A new identifier of the class: its counter is incremented first; classes 1 and 11 add the serial offset;
// the serial is kept to 16 bits.
int32_t netIdCreate(int objectClass);
// The identifier of a world's events: world << 22 with 83 in the serial bits.
int32_t netIdWorldEvent(int world);

// Fields of an identifier.
inline int netIdSerial(int32_t id) { return id & NID_SERIAL_MASK; }
inline int netIdClass(int32_t id) { return (id & NID_CLASS_MASK) >> 16; }
inline int netIdWorld(int32_t id) { return (id & NID_WORLD_MASK) >> NID_WORLD_SHIFT; }
inline int netIdClient(int32_t id) { return (id & NID_CLIENT_MASK) >> NID_CLIENT_SHIFT; }
inline uint32_t netIdRoute(int32_t id) { return static_cast<uint32_t>(id) & NID_ROUTE_MASK; }
