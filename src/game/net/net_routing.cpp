// Routing of received network events: object events go by identifier AND 0x803F0000 to their receivers.
#include "game/net/net_routing.h"

#include "game/net/net_start.h"
#include "core/world_object.h"
#include "network/net_buffers.h"
#include "network/net_connection.h"
#include "network/net_connect.h"
#include "network/net_protocol.h"
#include "units/action_dispatcher.h"
#include "units/unit_net.h"
#include "units/weapon_slot.h"
#include "universe/universe_links.h"
#include "universe/world_table.h"
#include "world/items_dispatcher.h"
#include "game/data/crypts.h"
#include "world/glory_place.h"
#include "world/location_engine.h"
#include "world/sensor_data.h"
#include "world/tnt_creature.h"

// Hands each received network event to the part of the game that owns the object concerned, chosen
// by the class bits of the event's identifier. The universe step enters through
// process_net_events, which receives and routes while a network game is on and then advances the
// countdown that ends a game. Routing reports where an event went, and an event without a receiver
// here counts as skipped. The observer sees the outcome but has no influence on it.
void (*netRouteObserver)(NetRoute route, int code, int32_t id) = nullptr;

namespace {

// The world production event: the cycle index and count of the world's first production bunch. An event
// for a world, town or cycle that does not exist here is skipped.
NetRoute worldProduction(const NetEventRecord& event) {
    // The shift is done unsigned, so the world number cannot be negative and the single test
    // against 10 bounds the table index.
    const uint32_t world = static_cast<uint32_t>(event.id) >> NID_WORLD_SHIFT;
    XReader body = event.body();
    const int32_t cycle = body.s32();
    const int32_t count = body.s32();
    // One test after both reads catches a body that is too short, before either value is used.
    if (body.failed() || world >= 10)
        return NET_ROUTE_SKIPPED;
    const ektWorld* w = WorldTable[world];
    if (!w || w->escaveCount < 1 || !w->escaves || !w->escaves[0] || !w->escaves[0]->bunch)
        return NET_ROUTE_SKIPPED;
    ektBunch* bunch = w->escaves[0]->bunch;
    // With a cycleCount of 3, cycles 0 to 2 pass. Both writes come after all the tests, so a
    // skipped event leaves the production unchanged.
    if (cycle < 0 || cycle >= bunch->cycleCount || !bunch->cycles)
        return NET_ROUTE_SKIPPED;
    bunch->currentCycle = cycle;
    bunch->cycles[cycle].counter = count;
    return NET_ROUTE_WORLD_PRODUCTION;
}

NetRoute barrel(const NetEventRecord& event) {
    if (event.code != NET_UPDATE_OBJECT)
        return NET_ROUTE_SKIPPED;
    // Serials count from 1 while the table counts from 0: serial 1 is barrels[0], and a serial
    // equal to count is the last barrel.
    const int serial = netIdSerial(event.id);
    if (serial < 1 || serial > TntTable.count || !TntTable.barrels || !TntTable.barrels[serial - 1])
        return NET_ROUTE_SKIPPED;
    TntCreature* b = TntTable.barrels[serial - 1];
    // With a nonzero entry status open_world_network announces the barrels under their own
    // identifiers. With zero, the barrel takes the identifier that came with the event, before the
    // event is applied.
    if (netWorldEntryStatus == 0)
        b->NetID = event.id;
    TntCreature::net_event(b, event);
    return NET_ROUTE_BARREL;
}

}  // namespace

NetRoute route_net_event(const NetEventRecord& event) {
    if (event.code >= NET_FIRST_REQUEST_CODE)
        return NET_ROUTE_SKIPPED;
    // The case labels are compile-time constants, so two classes that shared a route value would
    // not compile.
    switch (netIdRoute(event.id)) {
    case netRouteOf(NETCLASS_ITEM_SECOND):
        itemsDispatcher.net_event_by_stuff_id(event);
        return NET_ROUTE_ITEM_STUFF_ID;
    case netRouteOf(NETCLASS_WEAPON_SLOT):
        weapon_slot_net_event(event);
        return NET_ROUTE_WEAPON_SLOT;
    case netRouteOf(NETCLASS_UNIT_SECOND):
        tovrel_net_event(event);
        return NET_ROUTE_UNIT_SECOND_ID;
    case netRouteOf(NETCLASS_UNIT):
        actionDispatcher.NetEvent(event);
        return NET_ROUTE_UNITS;
    case netRouteOf(NETCLASS_ITEM):
        itemsDispatcher.NetEvent(event);
        return NET_ROUTE_ITEMS;
    case netRouteOf(NETCLASS_LOCATION_ENGINE):
        // Location engines and barrels accept only updates. The other object receivers get every
        // code below the request codes and must tell them apart themselves.
        if (event.code != NET_UPDATE_OBJECT)
            return NET_ROUTE_SKIPPED;
        LocationEngine::net_event(event);
        return NET_ROUTE_LOCATION_ENGINE;
    case netRouteOf(NETCLASS_BARREL):
        return barrel(event);
    case netRouteOf(NETCLASS_WORLD):
        return worldProduction(event);
    default:
        return NET_ROUTE_SKIPPED;
    }
}

void route_net_events() {
    // The network layer decodes each event and passes it over once its receiver has run.
    net_receive_events(net_socket, [](const NetEventRecord& event) {
        // The receiver has finished when the observer is told, and skipped events are reported
        // too.
        const NetRoute route = route_net_event(event);
        if (netRouteObserver)
            netRouteObserver(route, event.code, event.id);
    });
    // Sent after the routing, so what the receivers wrote into the buffer while handling events
    // leaves in the same call.
    net_send_buffer.send(net_socket);
}

void process_net_events() {
    if (net_game_on)
        route_net_events();
    // Called with or without a network game, because it tests net_game_on itself.
    net_game_end_quant();
}

// The universe step pumps the network by this.
static const bool universeNetPumpLinked = [] {
    // The constant exists only so that this assignment runs at program start, without a call from
    // elsewhere.
    universeLinks.processNetEvents = process_net_events;
    return true;
}();
