// release_object: the references to a vehicle or an item that leaves the map are dropped.
#include "units/release_object.h"

#include "core/current_world.h"
#include "world/interface_calls.h"
#include "network/net_buffers.h"
#include "network/net_connect.h"
#include "network/net_players.h"
#include "units/action_dispatcher.h"
#include "units/compas.h"
#include "units/tovrel_unit.h"
#include "universe/ekt_actors.h"
#include "universe/ekt_items.h"
#include "world/items_dispatcher.h"
#include "world/world_lists.h"

namespace {

// Every touch event of both sides and all queues whose target (or, with sources, source) is the object.
void invalidate_touches(const GeneralObject* object, bool sources) {
    ActionDispatcher& d = actionDispatcher;
    for (int side = 0; side < 2; ++side)
        for (int q = 0; q < 3; ++q) {
            // The counter may run past the queue's size, so it is capped to the slots that exist.
            const int32_t n = std::min<int32_t>(d.touchCounts[side][q], TOUCH_QUEUE_SIZE);
            for (int32_t i = 0; i < n; ++i) {
                TouchEvent& e = d.touches[side][q][i];
                // Events are marked invalid rather than removed, which leaves the counts and the
                // positions of the others unchanged.
                if (e.target == object || (sources && e.source == object)) e.valid = 0;
            }
        }
}

}  // namespace

// The vehicles menu: every former vehicle of the player on the map, then in worlds 0 to 2 a new vehicle.
void rebuild_vehicles_menu() {
    interfaceCalls.clearNetPlayersMenu();
    int added = 0;
    // Former vehicles take the codes upwards from here, and each unit keeps its own in netMenuCode
    // so that an entry can be matched to its vehicle. Three of them get 83001 to 83003.
    int32_t code = 83001;
    for (BaseObject* p = actionDispatcher.tail; p; p = p->older) {
        auto* unit = static_cast<TovrelUnit*>(p);
        if (!unit->tovrel || unit->tovrel->kind != EKT_FORMER_GAMER) continue;
        interfaceCalls.addNetPlayerItem(ektMechosModel(unit->tovrel->car ? unit->tovrel->car->type : 0), code);
        unit->netMenuCode = code++;
        ++added;
    }
    // The entry for a new vehicle is offered for up to five former ones; with six it is left out.
    if (CurrentWorld >= 0 && CurrentWorld <= 2 && added <= 5) interfaceCalls.addNetPlayerItem(-1, 83000);
}

namespace {

void release_unit(TovrelUnit* o, int flag) {
    ActionDispatcher& d = actionDispatcher;
    if (flag) {
        // Another player's unit of a network game: the compass forgets that player.
        if (net_game_on && o->netRecord && !(o->Status & STATUS_DRIVEN_HERE))
            compas_remove_net_player(static_cast<NetPlayer*>(o->netRecord));
        // Cleared before the menu test below, so releasing the player's own unit does not rebuild
        // the menu.
        if (d.playerUnit == o) d.playerUnit = nullptr;
        if (d.holderOfItem37 == o) d.holderOfItem37 = nullptr;
        if (d.holderOfItem38 == o) d.holderOfItem38 = nullptr;
        // The spy view moves to the next older unit, or back to the tail at the end of the list.
        // If that is the same unit again, because it is the last one left, the next line sets
        // null.
        if (d.spyTarget == o) d.spyTarget = o->older ? static_cast<TovrelUnit*>(o->older) : static_cast<TovrelUnit*>(d.tail);
        if (d.spyTarget == o) d.spyTarget = nullptr;
        if (o->aiMode == 0 && d.playerUnit && !(d.playerUnit->Status & STATUS_REMOVE)) rebuild_vehicles_menu();
    }
    if (TovrelUnit* partner = o->exchangePartner) {
        // The partner is reset just when it points back at this unit; an exchange it has since
        // begun with another stays untouched. A partner driven on this machine also requests a
        // send.
        if (partner->exchangePartner == o) {
            partner->exchangePartner = nullptr;
            partner->exchangeState = 0;
            if (net_game_on && (partner->Status & STATUS_DRIVEN_HERE)) {
                partner->exchangeByte = 0;
                partner->sendRequest = 1;
            }
        }
    }
    o->exchangePartner = nullptr;
    o->exchangeState = 0;
    invalidate_touches(o, true);
    // Runs whatever the flag, as any unit may hold this one as a target.
    for (BaseObject* p = d.tail; p; p = p->older) static_cast<TovrelUnit*>(p)->release_unit_targets(o);
    release_creature_targets(o);
}

void release_item(StuffObject* item) {
    if (net_game_on) {
        // The id depends on who holds the item. Lying on the map it goes by NetID, and in a unit
        // driven here by StuffID. In a unit driven elsewhere the id stays 0 and this machine sends
        // no event.
        const TovrelUnit* owner = item->onMap ? nullptr : item->carrier;
        int32_t id = 0;
        if (owner && (owner->Status & STATUS_DRIVEN_HERE))
            id = item->StuffID;
        else if (!owner)
            id = item->NetID;
        if (id) {
            // These three calls form one event and must stay together in this order.
            net_send_buffer.delete_object(id);
            net_send_buffer.put8(0);
            net_send_buffer.end_event();
        }
    }
    invalidate_touches(item, false);
    for (BaseObject* p = actionDispatcher.tail; p; p = p->older) static_cast<TovrelUnit*>(p)->release_item_targets(item);
}

}  // namespace

// Anything that is not a vehicle is cast to an item, so callers may pass just these two kinds.
// Null is ignored, and the flag has no effect on items.
void release_object(GeneralObject* object, int flag) {
    if (!object) return;
    if (object->ID == ID_TOVREL)
        release_unit(static_cast<TovrelUnit*>(object), flag);
    else
        release_item(static_cast<StuffObject*>(object));
}
