// World-object base classes: the Init operations and the network identifiers of world objects.
#include "core/world_object.h"

#include "lib/zurur/xerrh.h"

// Prepares world objects for use and builds the packed 32-bit identifiers that name them in
// network games. Identifier state is shared: netIdStart sets the client bits and clears the base,
// netIdEnterWorld joins world and client into the base, and netIdCreate then combines that base
// with a class field and a per-class serial.
void (*baseObjectVisibilityTest)(BaseObject& o) = nullptr;

void BaseObject::check_visible() {
    if (baseObjectVisibilityTest)
        baseObjectVisibilityTest(*this);
}

// ID, Status and the position are left alone, so a reused object keeps its old values until they
// are set elsewhere.
void GeneralObject::Init(ObjectStack* pool) {
    owner = pool;
    heapBlock = nullptr;
    initValue = 0;
    NetID = 0;
}

void GeneralObject::Init(int value) {
    initValue = value;
    owner = nullptr;
    NetID = 0;
}

void GeneralObject::Init() {
    owner = nullptr;
    heapBlock = nullptr;
    initValue = 0;
    NetID = 0;
}

int32_t netClientBits = 0;
int32_t netIdBase = 0;
int32_t netSerialCounters[NID_CLASS_COUNT] = {};
int32_t netSerialOffset = 0;

static void checkClass(int objectClass) {
    if (objectClass < 0 || objectClass >= NID_CLASS_COUNT) xtErrorLog.abort("Bad network object class", 1, objectClass);
}

uint32_t netClassField(int objectClass) {
    checkClass(objectClass);
    uint32_t field = static_cast<uint32_t>(objectClass) << 16;
    if (objectClass == NETCLASS_LOCATION_ENGINE || objectClass == NETCLASS_BARREL) field |= NID_ENGINE_BIT;
    return field;
}

// The base stays 0 until netIdEnterWorld runs, so identifiers created before that carry neither
// world nor client.
void netIdStart(int clientNumber) {
    // The client field has five bits: a larger number from the server must not reach bit 31.
    netClientBits = static_cast<int32_t>((static_cast<uint32_t>(clientNumber) << NID_CLIENT_SHIFT) &
                                         static_cast<uint32_t>(NID_CLIENT_MASK));
    for (int32_t& c : netSerialCounters) c = 0;
    netIdBase = 0;
}

void netIdSetSerialOffset(const int32_t attachValues[16]) {
    netSerialOffset = attachValues[1] > attachValues[11] ? attachValues[1] : attachValues[11];
}

void netIdEnterWorld(int world) {
    netIdBase = static_cast<int32_t>(((static_cast<uint32_t>(world) << NID_WORLD_SHIFT) &
                                      static_cast<uint32_t>(NID_WORLD_MASK))) |
                netClientBits;
}

// Serials of these classes repeat from 1 afterwards; the world field keeps them distinct between
// worlds.
void netIdClearWorldCounters() {
    netSerialCounters[NETCLASS_LOCATION_ENGINE] = 0;
    netSerialCounters[NETCLASS_BARREL] = 0;
}

int32_t netIdCreate(int objectClass) {
    // Runs first because it checks the class before the counter array is indexed.
    uint32_t field = netClassField(objectClass);
    uint32_t serial = static_cast<uint32_t>(netSerialCounters[objectClass]) + 1;
    netSerialCounters[objectClass] = static_cast<int32_t>(serial);
    // The offset goes into the identifier, not the stored counter. With client 2, world 3 and
    // offset 100, the first class 11 identifier is 0x08CB0065.
    if (objectClass == NETCLASS_ITEM_SECOND || objectClass == NETCLASS_ITEM) serial += static_cast<uint32_t>(netSerialOffset);
    serial &= NID_SERIAL_MASK;
    return static_cast<int32_t>(static_cast<uint32_t>(netIdBase) | field | serial);
}

// Client bits are left out, so every client computes the same value: world 3 gives 0xC00053.
int32_t netIdWorldEvent(int world) {
    return static_cast<int32_t>(((static_cast<uint32_t>(world) << NID_WORLD_SHIFT) & static_cast<uint32_t>(NID_WORLD_MASK)) |
                                NID_WORLD_EVENT_SERIAL);
}
