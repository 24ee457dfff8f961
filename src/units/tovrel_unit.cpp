// TovrelUnit: pool initialisation, network events, placement, the rig slots, the cargo lookup, and the world's
// table of calls into the vehicles.
#include "units/tovrel_unit.h"

#include <algorithm>

#include "core/current_world.h"
#include "world/interface_calls.h"
#include "network/net_buffers.h"
#include "network/net_protocol.h"
#include "terrain/terrain_marks.h"
#include "units/action_dispatcher.h"
#include "units/compas.h"
#include "units/release_object.h"
#include "units/unit_net.h"
#include "universe/ekt_actors.h"
#include "world/items_dispatcher.h"
#include "world/unit_calls.h"

// The world reaches the vehicles through its table of calls, set as the program starts (the camera and the car
// exchange set their own entries: units/camera.cpp, units/car_exchange.cpp).
static const bool worldUnitCallsLinked = [] {
    // This runs during static initialisation, whose order between source files is not fixed, so
    // the entries read actionDispatcher only when they are called, not here.
    WorldUnitCalls& c = worldUnitCalls;
    c.player = []() -> TovrelUnit* { return actionDispatcher.playerUnit; };
    c.body = [](TovrelUnit* unit) -> MovingObject* { return unit; };
    // The cast is unchecked: the caller must already know that the object is a TovrelUnit.
    c.unitOf = [](GeneralObject* object) -> TovrelUnit* { return static_cast<TovrelUnit*>(object); };
    c.unitsTail = []() -> BaseObject* { return actionDispatcher.tail; };
    c.remoteUnitsSeen = []() -> int32_t { return actionDispatcher.remoteUnitsSeen; };
    // The address is returned, so the world can write the word as well as read it; an unknown word
    // gives null.
    c.storyWord = [](int word) -> int32_t* {
        ActionDispatcher& d = actionDispatcher;
        switch (word) {
        case STORY_SIGN_DONE: return &d.signDone;
        case STORY_SPOT1_DONE: return &d.spot1Done;
        case STORY_LIGHT_TIMER: return &d.lightTimer;
        case STORY_RING_TIMER: return &d.ringTimer;
        case STORY_WORLD3_DOORS_OPEN: return &d.world3DoorsOpen;
        case STORY_WORLD7_SENSORS: return &d.world7Sensors;
        default: return nullptr;
        }
    };
    c.creatureMayChase = [](const TovrelUnit* unit) -> int {
        // A cloak of 1 means not cloaked, so a creature chases only a visible, undisguised unit
        // whose collisions are on.
        return unit->collisionsOn && unit->cloak == 1 && !unit->disguiseFlag;
    };
    c.disguised = [](const TovrelUnit* unit) -> int { return unit->disguiseFlag != 0; };
    c.hit = [](TovrelUnit* unit, int32_t damage, GeneralObject* attacker) { unit->hit(damage, attacker); };
    c.speed = [](const TovrelUnit* unit) -> int32_t { return unit->speed; };
    c.netStatEvent = net_stat_event;
    c.addTouch = [](int queue, int32_t kind, GeneralObject* source, GeneralObject* target) {
        actionDispatcher.add_touch(queue, kind, source, target);
    };
    c.touchCount = [](int queue) -> int32_t {
        return actionDispatcher.touchCounts[actionDispatcher.touchSide][queue];
    };
    // The list head and the count are handed out as addresses; whoever changes one must keep the
    // other in step.
    c.cargo = [](TovrelUnit* unit) { return WorldCargo{&unit->cargo, &unit->cargoCount}; };
    c.addItem = [](TovrelUnit* unit, StuffObject* item) { unit->add_item(item); };
    c.itemRemoved = [](TovrelUnit* unit, StuffObject* item) { unit->ItemRemoved(item); };
    c.checkItem = [](TovrelUnit* unit, StuffObject* item) -> int { return unit->CheckItem(item); };
    c.releaseItem = [](StuffObject* item) { actionDispatcher.release_item(item); };
    c.releaseObject = release_object;
    c.findUnit = [](int32_t netId) -> TovrelUnit* {
        // Id 0 stands for no unit and is answered without a search.
        return netId ? static_cast<TovrelUnit*>(actionDispatcher.find(netId)) : nullptr;
    };
    c.compassAddItem = compas_add_item;
    c.compassRemoveItem = compas_remove_item;
    c.inView = [](const TovrelUnit* unit) -> int { return unit->inView; };
    c.readyToAim = [](const TovrelUnit* unit) -> int { return unit->armor > 0 && unit->energy >= unit->energyLow; };
    c.checkCount = [](TovrelUnit* unit) -> int32_t* { return &unit->lightLevel; };
    return true;
}();

StuffObject* ektUnitType::find_item(int32_t code) const {
    int guard = 0;
    // The limit of 4096 steps makes a looped list end as not found instead of hanging the frame.
    for (StuffObject* p = cargo; p && guard < 4096; p = p->cargoNext, ++guard)
        if (p->itemCode == code) return p;
    return nullptr;
}

StuffObject* ektUnitType::find_other_item(int32_t code, const StuffObject* except) const {
    int guard = 0;
    // Items are compared by address, so a second item of the same code is found. With a null
    // exception this gives the same result as find_item.
    for (StuffObject* p = cargo; p && guard < 4096; p = p->cargoNext, ++guard)
        if (p->itemCode == code && p != except) return p;
    return nullptr;
}

StuffObject* ektUnitType::find_item_by_id(int32_t id) const {
    int guard = 0;
    for (StuffObject* p = cargo; p && guard < 4096; p = p->cargoNext, ++guard)
        if (p->NetID == id) return p;
    return nullptr;
}

bool ektUnitType::remove_item(StuffObject* item) {
    int guard = 0;
    // The walk holds the address of the link that leads to the item, so removing the head needs no
    // special case. Taking B out of A, B, C points A's next at C and C's previous at A.
    for (StuffObject** link = &cargo; *link && guard < 4096; link = &(*link)->cargoNext, ++guard) {
        if (*link != item) continue;
        *link = item->cargoNext;
        if (item->cargoNext) item->cargoNext->cargoPrevious = item->cargoPrevious;
        if (cargoCount > 0) --cargoCount;
        return true;
    }
    return false;
}

// The item must not be in the list already: adding the current head again would link it to itself.
// Only the list and the slot index change here, so registering the item elsewhere is up to the
// caller.
void ektUnitType::add_item(StuffObject* item) {
    item->cargoPrevious = nullptr;
    item->cargoNext = cargo;
    if (cargo) cargo->cargoPrevious = item;
    cargo = item;
    ++cargoCount;
    item->slotIndex = -1;
}

TovrelUnit::~TovrelUnit() {
    // Unused entries are null, and deleting null does nothing.
    for (MoleProcess* p : signProcesses) delete p;
}

void TovrelUnit::Init(ObjectStack* pool) {
    // The ID is set on both sides of the base call: the base already sees the vehicle's ID, and
    // anything it writes there is replaced.
    ID = ID_TOVREL;
    ActionUnit::Init(pool);
    ID = ID_TOVREL;
}

void TovrelUnit::NetEvent(const NetEventRecord& event) {
    if (event.code == NET_CREATE_OBJECT || event.code == NET_UPDATE_OBJECT) {
        // The owner writes the one-byte view size of its game view before the motion state (the unit step's
        // position update and the create event): it is passed over here, so that the state is read from its own
        // first byte (a body too short for the state is then passed over by the state's reader).
        Object::NetEvent(event.after(1));
        // Fresh state from the owner puts the unit back on the map. Quant returns at once while
        // this flag is set, so without the clearing the unit would stay frozen.
        Status &= ~STATUS_OFF_MAP;
    } else if (event.code == NET_OBJECT_NOTICE) {
        // The unit is hidden, not deleted, so a later create or update event can bring it back.
        Status |= STATUS_OFF_MAP;
    }
}

void TovrelUnit::Place() {
    if (directAim)
        ground_place();
    else
        track_place();
}

void TovrelUnit::CrotRigStart() {
    // A radius of 25 gives 25 and one of 60 gives 40. The process in entry 1 is created once,
    // restarted on later calls and freed by the destructor.
    const int counter = std::min<int>(radius, 40);
    if (signProcesses[1])
        signProcesses[1]->start(x, y, z, 40, counter);
    else
        signProcesses[1] = new MoleProcess(x, y, z, 40, counter);
}

int rig_available(TovrelUnit& unit, int itemCode, int rigFlag, int use) {
    // This comes before the car types below, so world 7 refuses this rig even to a car that has it
    // built in.
    if (itemCode == ITEM_CROT_RIG && CurrentWorld == 7) return 0;
    const int carType = unit.tovrel && unit.tovrel->car ? unit.tovrel->car->type : -1;
    // These cars have the rig built in: they need no item, spend no charge and ignore rigFlags.
    if ((itemCode == ITEM_COPTER_RIG && carType == 22) || (itemCode == ITEM_CROT_RIG && carType == 23) ||
        (itemCode == ITEM_CUTTER_RIG && (carType == 21 || (unit.carFlags & 0x4))))
        return 1;
    // The flags are those cargo_scan rebuilt this frame. It leaves the copter bit clear in world
    // 4, so a carried copter rig is refused there.
    if (!(unit.rigFlags & rigFlag)) return 0;
    // Only a unit steered by the player here goes through the active items and the interface;
    // computer-driven and remote units take the shorter path below.
    if ((unit.Status & STATUS_DRIVEN_HERE) && !(unit.Status & STATUS_COMPUTER_DRIVEN)) {
        for (StuffObject* item : actionDispatcher.activeItems) {
            if (!item || item->itemCode != itemCode) continue;
            if (use) {
                if (item->charges > 0) --item->charges;
                // The use that takes the last charge still succeeds: going from 1 to 0, the item
                // has its kind recomputed and is removed and put back in the interface, and the
                // call returns 1.
                if (item->charges <= 0) {
                    item->charges = 0;
                    item->recompute_kind();
                    interfaceCalls.refreshItem(item);
                    interfaceCalls.sendEvent(ACI_EVENT_REMOVE_ITEM, item, 0);
                    interfaceCalls.sendEvent(ACI_EVENT_PUT_ITEM, item, 0);
                }
            }
            return 1;
        }
        // A carried item that is not active yet is asked to be equipped and the answer is 1 at
        // once, with no charge taken even when use is set.
        if (StuffObject* carried = unit.find_item(itemCode)) {
            interfaceCalls.sendEvent(ACI_EVENT_EQUIP_ITEM, carried, 0);
            return 1;
        }
        return 0;
    }
    // Without a player at the controls only the copter rig can answer, and only while flight is 1.
    if (itemCode != ITEM_COPTER_RIG || unit.flight != 1) return 0;
    // A mere question does not look at the charges, so it can get 1 where a real use then gets 0.
    if (!use) return 1;
    // copterItem comes from this frame's cargo scan and may be null, in which case a use fails.
    StuffObject* item = unit.copterItem;
    if (item && item->charges > 0) {
        --item->charges;
        return 1;
    }
    if (item) {
        item->charges = 0;
        item->recompute_kind();
    }
    return 0;
}

// Each flag must match the bit cargo_scan sets for the same item. Passing use as 0 spends no
// charge, but may still send the equip event for a carried item.
int TovrelUnit::CopterRig(int use) { return rig_available(*this, ITEM_COPTER_RIG, 0x1, use); }
int TovrelUnit::CrotRig(int use) { return rig_available(*this, ITEM_CROT_RIG, 0x2, use); }
int TovrelUnit::CutterRig(int use) { return rig_available(*this, ITEM_CUTTER_RIG, 0x4, use); }
