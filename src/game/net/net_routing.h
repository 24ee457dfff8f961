// Routing of received network events to the objects they concern, by the class bits of the identifier.
#pragma once

#include <cstdint>

#include "core/net_event_record.h"

// Where an event went.
enum NetRoute : int {
    NET_ROUTE_SKIPPED = 0,
    NET_ROUTE_ITEM_STUFF_ID,     // ItemsDispatcher::net_event_by_stuff_id
    NET_ROUTE_WEAPON_SLOT,       // weapon_slot_net_event
    NET_ROUTE_UNIT_SECOND_ID,    // tovrel_net_event
    NET_ROUTE_UNITS,             // ActionDispatcher::NetEvent
    NET_ROUTE_ITEMS,             // ItemsDispatcher::NetEvent
    NET_ROUTE_LOCATION_ENGINE,   // LocationEngine::net_event
    NET_ROUTE_BARREL,            // TntCreature::net_event
    NET_ROUTE_WORLD_PRODUCTION,  // the production state of a world
};

// Told of every event that route_net_events handles (for diagnostics); null when nobody listens.
extern void (*netRouteObserver)(NetRoute route, int code, int32_t id);

// Delivers a received event, decoded by the network layer, to its receiver by the class bits of its identifier.
// Returns where it went.
NetRoute route_net_event(const NetEventRecord& event);
// Receives, routes every complete event, then sends the output buffer.
void route_net_events();
// route_net_events while a network game is on; called by the universe step once per frame.
void process_net_events();
