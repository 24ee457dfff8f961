// The network side of the vehicles: the state record, the creation events of the own unit, the copies of the
// other players' vehicles and their removal.
#include "units/unit_net.h"

#include "core/current_world.h"
#include "core/view_state.h"
#include "core/world_object.h"
#include "universe/player_cash.h"
#include "network/net_buffers.h"
#include "network/net_catalogue.h"
#include "network/net_clock.h"
#include "network/net_connect.h"
#include "network/net_connection.h"
#include "network/net_players.h"
#include "units/action_dispatcher.h"
#include "units/compas.h"
#include "units/tovrel_unit.h"
#include "units/unit_creation.h"
#include "units/unit_net_step.h"
#include "universe/ekt_actors.h"
#include "universe/ekt_items.h"
#include "universe/ekt_setup.h"
#include "universe/world_table.h"

namespace {

// Carries vehicles between this game and the other players. The own unit goes out as two network
// objects plus a player body that holds its identifier, car type, colour and place. For other
// players the same body offsets are read back: first a universe vehicle is made, then a unit on
// the map, which is attached to the player's record. The record's unitState tracks these stages,
// so a stage that fails can be tried again and a removed vehicle is not rebuilt from an old body.
constexpr int32_t CLASS_MASK = 0x3F0000;
constexpr int32_t SECOND_CLASS = 0x30000;

}  // namespace

// The field order must match read: four single bytes, then four 32-bit times, 20 bytes together.
void TovrelUnitState::write(XBuffer& out) const {
    out.put(devices);
    out.put(health);
    out.put(killerClient);
    out.put(exchange);
    for (int32_t t : times) out.put(t);
}

bool TovrelUnitState::read(XReader& in) {
    // Testing the length before the first field leaves the record unchanged when the data is
    // short.
    if (in.remaining() < static_cast<size_t>(SIZE)) return false;
    devices = in.u8();
    health = in.u8();
    killerClient = in.u8();
    exchange = in.u8();
    for (int32_t& t : times) t = in.s32();
    return !in.failed();
}

uint8_t unit_health_byte(int32_t armor, int32_t maxArmor, int32_t energy, int32_t maxEnergy) {
    // The products are taken in 64 bits (16.16 values times 15 pass 32 bits); a maximum of 0 gives level 0 and
    // a value above its maximum level 15.
    auto level = [](int32_t v, int32_t max) -> int {
        if (max <= 0 || v <= 0) return 0;
        const int64_t l = int64_t(v) * 15 / max;
        return l > 15 ? 15 : static_cast<int>(l);
    };
    int high = level(armor, maxArmor) << 4;
    // A nearly destroyed unit would round down to level 0 and look dead, so the lowest bit of the
    // armor level is forced on. Armor 1 of 100 travels as level 1, and level 6 becomes 7. Half
    // armor with full energy gives 0x7F.
    if (armor > 0) high |= 0x10;
    return static_cast<uint8_t>(high | level(energy, maxEnergy));
}

TovrelUnitState unit_state_of(TovrelUnit& unit) {
    TovrelUnitState s;
    // The device bits come from the dispatcher, not from the unit passed in, so the record
    // describes the player's own vehicle.
    s.devices = static_cast<uint8_t>(actionDispatcher.protractorByte | actionDispatcher.messiahByte);
    unit.keptDeviceByte = s.devices;
    s.health = unit_health_byte(unit.armor, unit.maxArmor, unit.energy, unit.maxEnergy);
    s.killerClient = static_cast<uint8_t>(unit.killerClient);
    s.exchange = unit.exchangeByte;
    for (int i = 0; i < 4; ++i) s.times[i] = unit.stateTimes[i];
    return s;
}

void tovrel_send_state(TovrelUnit& unit) {
    net_send_buffer.update_object(unit.secondId, 0, 0);
    unit_state_of(unit).write(net_send_buffer);
    net_send_buffer.end_event();
}

// Replaces bits 16 to 21 with class 3 and keeps the others: 0x12345 becomes 0x32345.
int32_t unit_second_id(int32_t unitId) { return (unitId & ~CLASS_MASK) | SECOND_CLASS; }

void unit_net_create(TovrelUnit& unit, ektPassage* passage, ektEscave* escave, ektSpot* spot) {
    net_send_buffer.create_object(unit.NetID, unit.x, unit.y, unit.radius);
    net_send_buffer.put8(unit_view_size_byte(unitViewWidth, unitViewHeight, ViewState::scale, ViewState::scale));
    unit.NetSend();
    net_send_buffer.end_event();

    net_send_buffer.create_object(unit.secondId, unit.x, unit.y, 0);
    unit_state_of(unit).write(net_send_buffer);
    net_send_buffer.end_event();

    NetPlayerBody& b = net_own_body;
    body_put32(b, 4, aciCash);
    b[3] = static_cast<uint8_t>(CurrentWorld);
    body_put32(b, 24, unit.NetID);
    body_put32(b, 20, net_time());
    // Without a car record the type and colour bytes keep their earlier values.
    const ektMechos* car = unit.tovrel ? unit.tovrel->car : nullptr;
    if (car) {
        b[12] = static_cast<uint8_t>(car->type);
        b[2] = static_cast<uint8_t>(car->colour);
    }
    // Both pointers are cast to the common base so that the conditional has one type; a null spot
    // stays null.
    const ektTown* town = escave ? static_cast<ektTown*>(escave) : static_cast<ektTown*>(spot);
    // Words 14 and 16 encode the place: a passage puts its target's index in the first and -1 in
    // the second, a town puts -1 and its first task, and an open point puts x and y.
    if (passage) {
        body_put16(b, 14, passage->to ? passage->to->index : -1);
        body_put16(b, 16, -1);
    } else if (town) {
        body_put16(b, 14, -1);
        body_put16(b, 16, town->firstTask);
    } else {
        body_put16(b, 14, unit.x);
        body_put16(b, 16, unit.y);
    }
    net_send_player_body(b.bytes);
}

bool net_create_vehicle(NetPlayer& r) {
    const int carType = r.body[12];
    // The car type comes from another player's body, so it is checked against the table before it
    // is used as an index.
    if (carType >= MechosTypeCount || !MechosTypeTable || !MechosTypeTable[carType]) return false;
    r.vehicle = ektCreateNetTovrel(carType, r.body[2], body_s16(r.body, 14), body_s16(r.body, 16));
    if (!r.vehicle) return false;
    r.unitState = NET_UNIT_VEHICLE;
    return true;
}

void create_remote_units() {
    if (!net_game_on) return;
    for (NetPlayer& r : net_player_list) {
        if (r.clientId == net_client_id) {
            if (actionDispatcher.playerUnit) actionDispatcher.playerUnit->netRecord = &r;
            continue;
        }
        if (r.name.empty() || r.status != 1) continue;
        const int32_t unitId = body_s32(r.body, 24);
        // A removed vehicle may be created again only after its owner's body shows identifier 0;
        // until then the old body would bring it straight back.
        if (r.unitState == NET_UNIT_GONE && unitId == 0) r.unitState = NET_UNIT_NONE;
        if (r.unitState == NET_UNIT_NONE && r.body.world() == CurrentWorld && unitId != 0 && r.body[12] != 255)
            net_create_vehicle(r);
        // This also admits a vehicle made in an earlier call whose unit could not be created then.
        if (r.unitState != NET_UNIT_VEHICLE || !r.vehicle) continue;
        ektTovrel* v = r.vehicle;
        TovrelUnit* u;
        if (v->escave)
            u = create_tovrel_from_escave(v, v->escave, 0);
        else if (v->spot)
            u = create_tovrel_from_spot(v, v->spot, 0);
        else if (v->passage)
            u = create_tovrel_from_passage(v, v->passage, 0);
        else
            u = create_tovrel_at_point(v, body_s16(r.body, 14), body_s16(r.body, 16), 0);
        // When no unit was made the state stays at NET_UNIT_VEHICLE, so the next call retries
        // without making a second universe vehicle.
        if (u) unit_net_attach(*u, r);
    }
}

void unit_net_attach(TovrelUnit& u, NetPlayer& r) {
    if (r.vehicle) r.vehicle->status = EKT_STATUS_TRAVELLING;
    u.NetID = body_s32(r.body, 24);
    u.secondId = unit_second_id(u.NetID);
    u.netRecord = &r;
    r.unitState = NET_UNIT_ON_MAP;
    for (int i = 0; i < 8; ++i) {
        if (!r.rows[0][i]) continue;
        WeaponSlot& s = u.slots[i];
        s.netId = r.rows[0][i];
        s.itemId = r.rows[1][i];
        s.shotsAnnounced = r.rows[2][i];
        // A unit out of view starts with its fired count equal to the announced one, leaving no
        // earlier shots outstanding.
        if (u.Visibility != 1) s.shotsFired = r.rows[2][i];
    }
    u.Status |= STATUS_OFF_MAP;
    u.arrive_at_point();
    compas_add_net_player(&r);
}

void unit_net_remove(TovrelUnit& u, bool closing) {
    if (!net_game_on) return;
    const bool own = (u.Status & STATUS_DRIVEN_HERE) != 0;
    if (own) {
        // Identifier 0 tells the other players that this unit is gone; create_remote_units waits
        // for it before allowing a new one.
        body_put32(net_own_body, 24, 0);
        net_send_player_body(net_own_body.bytes);
        net_send_buffer.delete_object(u.NetID);
        net_send_buffer.end_event();
        net_send_buffer.delete_object(u.secondId);
        net_send_buffer.end_event();
    } else {
        u.free_cargo();
        if (u.tovrel) u.tovrel->destroy(0);
    }
    auto* r = static_cast<NetPlayer*>(u.netRecord);
    // The own record is left alone unless the dispatcher is closing.
    if (!r || (own && !closing)) return;
    r->unitState = closing ? NET_UNIT_NONE : NET_UNIT_GONE;
    body_put32(r->body, 20, 0);
    // Emptied rows keep the next attach from copying the old slots into a new unit.
    for (auto& row : r->rows)
        for (int32_t& v : row) v = 0;
}
