// TovrelUnit: pool initialisation, network events, placement, the rig slots and the cargo lookup.
#include "units/tovrel_unit.h"

#include <algorithm>

#include "core/current_world.h"
#include "world/interface_calls.h"
#include "network/net_buffers.h"
#include "network/net_protocol.h"
#include "terrain/terrain_marks.h"
#include "units/action_dispatcher.h"
#include "universe/ekt_actors.h"
#include "world/items_dispatcher.h"

StuffObject* ektUnitType::find_item(int32_t code) const {
    int guard = 0;
    for (StuffObject* p = cargo; p && guard < 4096; p = p->cargoNext, ++guard)
        if (p->itemCode == code) return p;
    return nullptr;
}

StuffObject* ektUnitType::find_other_item(int32_t code, const StuffObject* except) const {
    int guard = 0;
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
    for (StuffObject** link = &cargo; *link && guard < 4096; link = &(*link)->cargoNext, ++guard) {
        if (*link != item) continue;
        *link = item->cargoNext;
        if (item->cargoNext) item->cargoNext->cargoPrevious = item->cargoPrevious;
        if (cargoCount > 0) --cargoCount;
        return true;
    }
    return false;
}

void ektUnitType::add_item(StuffObject* item) {
    item->cargoPrevious = nullptr;
    item->cargoNext = cargo;
    if (cargo) cargo->cargoPrevious = item;
    cargo = item;
    ++cargoCount;
    item->slotIndex = -1;
}

TovrelUnit::~TovrelUnit() {
    for (MoleProcess* p : signProcesses) delete p;
}

void TovrelUnit::Init(ObjectStack* pool) {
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
        Status &= ~STATUS_OFF_MAP;
    } else if (event.code == NET_OBJECT_NOTICE) {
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
    const int counter = std::min<int>(radius, 40);
    if (signProcesses[1])
        signProcesses[1]->start(x, y, z, 40, counter);
    else
        signProcesses[1] = new MoleProcess(x, y, z, 40, counter);
}

int rig_available(TovrelUnit& unit, int itemCode, int rigFlag, int use) {
    if (itemCode == ITEM_CROT_RIG && CurrentWorld == 7) return 0;
    const int carType = unit.tovrel && unit.tovrel->car ? unit.tovrel->car->type : -1;
    if ((itemCode == ITEM_COPTER_RIG && carType == 22) || (itemCode == ITEM_CROT_RIG && carType == 23) ||
        (itemCode == ITEM_CUTTER_RIG && (carType == 21 || (unit.carFlags & 0x4))))
        return 1;
    if (!(unit.rigFlags & rigFlag)) return 0;
    if ((unit.Status & STATUS_DRIVEN_HERE) && !(unit.Status & STATUS_COMPUTER_DRIVEN)) {
        for (StuffObject* item : actionDispatcher.activeItems) {
            if (!item || item->itemCode != itemCode) continue;
            if (use) {
                if (item->charges > 0) --item->charges;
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
        if (StuffObject* carried = unit.find_item(itemCode)) {
            interfaceCalls.sendEvent(ACI_EVENT_EQUIP_ITEM, carried, 0);
            return 1;
        }
        return 0;
    }
    if (itemCode != ITEM_COPTER_RIG || unit.flight != 1) return 0;
    if (!use) return 1;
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

int TovrelUnit::CopterRig(int use) { return rig_available(*this, ITEM_COPTER_RIG, 0x1, use); }
int TovrelUnit::CrotRig(int use) { return rig_available(*this, ITEM_CROT_RIG, 0x2, use); }
int TovrelUnit::CutterRig(int use) { return rig_available(*this, ITEM_CUTTER_RIG, 0x4, use); }
