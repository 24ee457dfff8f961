// The car exchange of two vehicles: its start by the hypnotising device or by a peer's state record, the three
// frames of single play, the network handshake through the exchange byte, and the hand-over of the cargo.
#include "units/car_exchange.h"

#include <vector>

#include "world/interface_calls.h"
#include "network/net_connect.h"
#include "network/net_connection.h"
#include "network/net_players.h"
#include "units/action_dispatcher.h"
#include "units/release_object.h"
#include "units/tovrel_unit.h"
#include "units/unit_cargo.h"
#include "universe/ekt_actors.h"
#include "universe/ekt_items.h"
#include "universe/ekt_values.h"
#include "world/items_dispatcher.h"
#include "world/unit_calls.h"

namespace {

// The exchange byte after the rebuild.
constexpr uint8_t EXCHANGE_REBUILT = 255;
// Events the hand-over of a cargo to the player leaves free in the interface's ring for the rest of the frame.
constexpr int EVENT_RING_RESERVE = 10;

bool own(const TovrelUnit& u) { return (u.Status & STATUS_DRIVEN_HERE) != 0; }

std::vector<StuffObject*> cargoItems(const ektUnitType& unit) {
    std::vector<StuffObject*> v;
    int guard = 0;
    for (StuffObject* p = unit.cargo; p && guard < 4096; p = p->cargoNext, ++guard) v.push_back(p);
    return v;
}

// The partner's values the unit takes at the start of an exchange.
void takePartnerValues(TovrelUnit& unit, TovrelUnit& partner) {
    unit.exchangePartner = &partner;
    unit.newCarType = partner.tovrel && partner.tovrel->car ? partner.tovrel->car->type : -1;
    unit.newColour = partner.tovrel && partner.tovrel->car ? partner.tovrel->car->colour : 0;
    unit.newPlace[0] = partner.x;
    unit.newPlace[1] = partner.y;
    unit.newPlace[2] = partner.z;
    unit.newHeading = partner.heading;
    unit.newArmor = partner.armor;
    unit.newEnergy = partner.energy;
    unit.exchangeState = 3;
}

void clearExchange(TovrelUnit& unit) {
    unit.exchangePartner = nullptr;
    unit.exchangeState = 0;
}

// The player's network exchange, in its pre-step (states 3 and 1).
void networkStep(TovrelUnit& u) {
    TovrelUnit* partner = u.exchangePartner;
    if (u.exchangeState == 3) {
        u.hand_over_cargo();
        u.exchangeState = 2;
        return;
    }
    if (u.exchangeState != 1) return;
    if (u.exchangeByte != EXCHANGE_REBUILT) {
        u.take_car_type();
        u.exchangeByte = EXCHANGE_REBUILT;
        u.sendRequest = 1;
        return;
    }
    // Rebuilt: done once the other side has rebuilt too (its byte 255), or has already finished (its byte back
    // to 0 after the handshake named this client).
    if (partner && partner->exchangeByte != EXCHANGE_REBUILT && partner->exchangeByte != 0) return;
    if (partner && partner->exchangePartner == &u) clearExchange(*partner);
    clearExchange(u);
    u.exchangeByte = 0;
    u.sendRequest = 1;
}

}  // namespace

int unit_client_number(const TovrelUnit& unit) { return (unit.NetID >> 26) & 31; }

void car_exchange_request(TovrelUnit& unit, TovrelUnit& partner) { takePartnerValues(unit, partner); }

bool car_exchange_net_request(TovrelUnit& carrier, TovrelUnit& partner) {
    if (!own(carrier) || &carrier == &partner) return false;
    if (!partner.inView || (partner.Status & STATUS_OFF_MAP)) return false;
    if (carrier.exchangePartner || partner.exchangePartner) return false;
    takePartnerValues(carrier, partner);
    carrier.exchangeByte = static_cast<uint8_t>(unit_client_number(partner));
    carrier.sendRequest = 1;
    return true;
}

void tovrel_exchange_start(TovrelUnit& remote) {
    TovrelUnit* player = actionDispatcher.playerUnit;
    if (!player || player == &remote) return;
    takePartnerValues(remote, *player);
    if (!player->exchangePartner) {
        takePartnerValues(*player, remote);
        player->exchangeByte = static_cast<uint8_t>(unit_client_number(remote));
        player->sendRequest = 1;
    }
}

void car_exchange_prestep(TovrelUnit& u) {
    if (net_game_on) {
        if (own(u)) {
            if (u.exchangePartner && (u.exchangeState == 1 || u.exchangeState == 3)) networkStep(u);
            return;
        }
        // A peer announcing another car type for its vehicle.
        const auto* record = static_cast<const NetPlayer*>(u.netRecord);
        if (record && u.tovrel && u.tovrel->car && record->body[12] != u.tovrel->car->type) u.take_car_type();
        return;
    }
    if (!u.exchangePartner || u.exchangeState < 1) return;
    --u.exchangeState;
    if (u.exchangeState == 1) {
        u.hand_over_cargo();
    } else if (u.exchangeState == 0) {
        u.take_car_type();
        u.exchangePartner = nullptr;
    }
}

void car_exchange_net_check(TovrelUnit& u) {
    TovrelUnit* partner = u.exchangePartner;
    if (!partner) return;
    // Dropped when the partner is in an exchange with another unit, or, before the rebuild, when its exchange
    // byte names another client (its side refused); a partner whose byte is still 0 has not answered yet.
    const uint8_t answer = partner->exchangeByte;
    const bool refused = !partner->exchangePartner && u.exchangeByte != EXCHANGE_REBUILT && answer != 0 &&
                         answer != net_client_id;
    if ((partner->exchangePartner && partner->exchangePartner != &u) || refused) {
        clearExchange(u);
        u.exchangeByte = 0;
        u.sendRequest = 1;
        return;
    }
    if (partner->exchangePartner == &u && u.exchangeByte == unit_client_number(*partner) &&
        partner->exchangeByte == net_client_id && u.exchangeState == 2)
        u.exchangeState = 1;
}

void TovrelUnit::hand_over_cargo() {
    TovrelUnit* partner = exchangePartner;
    if (!partner) return;
    if (net_game_on) {
        // The universe list of this vehicle becomes a copy of the partner's cargo; the items stay where they are.
        if (!tovrel) return;
        ektFreeItemList(tovrel->cargo);
        for (StuffObject* item : cargoItems(*partner)) {
            if (item->itemCode == ITEM_HYPNOTISE_EXCHANGE) item->charges = 0;
            tovrel->addCargo(cargo_record(item->itemType, item->param1, item->charges, item->x, item->y), 1);
        }
        return;
    }
    if (partner->tovrel) ektFreeItemList(partner->tovrel->cargo);
    const bool player = own(*this);
    if (player) cargoInterface.dropItemInHand();
    for (StuffObject* item : cargoItems(*this)) {
        if (item->itemCode == ITEM_HYPNOTISE_EXCHANGE) item->charges = 0;
        release_object(item, 1);
        ItemRemoved(item);
        int cx = item->x, cy = item->y;
        if (player) {
            cx = cy = -1;
            cargoInterface.getItemCell(item, cx, cy);
            actionDispatcher.release_item(item);
            cargoInterface.removeItem(item);
        }
        if (partner->tovrel)
            partner->tovrel->addCargo(cargo_record(item->itemType, item->param1, item->charges, cx, cy), 1);
        cargo_item_to_pool(*this, item);
    }
}

void TovrelUnit::take_universe_cargo() {
    ektTovrel* v = tovrel;
    if (!v) return;
    const bool player = own(*this);
    // A vehicle takes at most the load limit; the player no more than the interface's event ring can take in
    // this frame. A record that finds no room goes back to the universe's stock.
    int room = CARGO_LOAD_LIMIT;
    if (player) {
        const int ring = ACI_EVENT_RING - EVENT_RING_RESERVE - interfaceCalls.pendingEvents();
        if (ring < room) room = ring > 0 ? ring : 0;
    }
    for (ektItem* r = v->cargo; r; r = ektNext(r)) {
        const bool known = r->type >= 0 && r->type < ItemTypeCount && ItemTypeTable;
        StuffObject* item = nullptr;
        if (known && room > 0)
            item = itemsDispatcher.place_item(r->x, r->y, 0, r->type, r->param1, r->param2, this, DROP_GROUND);
        if (!item) {
            if (known) ektReturnItem(r->type, r->param1, r->param2);
            continue;
        }
        --room;
        if (player) {
            item->slotIndex = -1;
            interfaceCalls.sendEvent(ACI_EVENT_PUT_ITEM, item, 0);
        }
    }
    ektFreeItemList(v->cargo);
}

// A hypnotising device starts a car exchange through the world's table of calls.
static const bool worldCarExchangeCallsLinked = [] {
    worldUnitCalls.carExchangeRequest = [](TovrelUnit* unit, TovrelUnit* partner) {
        car_exchange_request(*unit, *partner);
    };
    worldUnitCalls.carExchangeNetRequest = [](TovrelUnit* carrier, TovrelUnit* partner) {
        car_exchange_net_request(*carrier, *partner);
    };
    return true;
}();
