// The network side of the vehicles: the state record, the creation events of the own unit, the copies of the
// other players' vehicles, the statistics, the departure prompt and the network game clock.
#pragma once

#include <cstdint>

#include "lib/zurur/xbuffer.h"
#include "lib/zurur/xreader.h"
#include "world/net_stat_events.h"  // NetStatEvent

class TovrelUnit;
class ektPassage;
class ektEscave;
class ektSpot;
struct NetPlayer;
struct NetPlayerBody;

// The state record of a unit's second identifier (20 bytes as it travels).
struct TovrelUnitState {
    static constexpr int SIZE = 20;
    uint8_t devices = 0;
    uint8_t health = 0;
    uint8_t killerClient = 255;
    uint8_t exchange = 0;
    int32_t times[4] = {};  // last special shot, first device, second device, leave time

    void write(XBuffer& out) const;
    // False, nothing trusted, when the reader holds fewer than SIZE bytes.
    bool read(XReader& in);
};

// The health byte: armor in the high nibble (bit 0x10 on while armor > 0), energy in the low one.
uint8_t unit_health_byte(int32_t armor, int32_t maxArmor, int32_t energy, int32_t maxEnergy);
// The state record of a unit as it is now (the device byte is also kept in the unit).
TovrelUnitState unit_state_of(TovrelUnit& unit);
// The state record sent as an update of the unit's second identifier at (0, 0).
void tovrel_send_state(TovrelUnit& unit);
// The creation events and the own body of the player's new unit (at most one of the places set).
void unit_net_create(TovrelUnit& unit, ektPassage* passage, ektEscave* escave, ektSpot* spot);
// The second identifier of a unit identifier (object class 3).
int32_t unit_second_id(int32_t unitId);

// Little-endian words of a player body.
int32_t body_s32(const NetPlayerBody& body, int offset);
int16_t body_s16(const NetPlayerBody& body, int offset);
void body_put32(NetPlayerBody& body, int offset, int32_t value);
void body_put16(NetPlayerBody& body, int offset, int value);

// A record's unit states.
enum NetUnitState { NET_UNIT_NONE = 0, NET_UNIT_VEHICLE = 1, NET_UNIT_ON_MAP = 2, NET_UNIT_GONE = 3 };
// The universe vehicle of another player from its body; false (nothing made) for a car type outside the table.
bool net_create_vehicle(NetPlayer& record);
// Every network player of this world without a unit gets one (a full pool tries again next frame).
void create_remote_units();
// A new unit becomes the copy of the record's vehicle.
void unit_net_attach(TovrelUnit& unit, NetPlayer& record);
// The network part of the dispatcher's removal of a unit (own: the body and both deletes; another
// player's: its record to state 3, its cargo to the pools and its vehicle destroyed). At the dispatcher's
// close the record of either kind goes back to state 0. Nothing outside a network game.
void unit_net_remove(TovrelUnit& unit, bool closing);

// Statistics of the own player: kills, deaths and the per-type body words.
void net_stat_reset();
void net_stat_start();
// One statistics event (NetStatEvent).
void net_stat_event(int kind);
// The calendar time in seconds the statistics read (tests replace it).
extern int64_t (*netStatClock)();
// Puts the calendar back into netStatClock.
void net_stat_clock_reset();

// The prompt of a player who left (or finished); called for a record whose status became gone.
void announce_player_leaving(NetPlayer& record);

// The time since the network game began: 12-hour periods modulo 30, hours modulo 12, minutes and seconds.
void game_clock(int* day, int* hour, int* minute, int* second);
