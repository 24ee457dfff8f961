// Stand-in: the vehicles' receivers of network events (weapon slots and a unit's second identifier).
#pragma once

// An event for a weapon slot (class 2) of a remote unit; reads or skips the body.
void weapon_slot_net_event(int code, int id);
// An event addressed to a unit's second identifier (class 3); reads or skips the body.
void tovrel_net_event(int code, int id);
class TovrelUnit;
// The network creation of the player's new unit, given the place it came from (0 spot, 1 escave, 2 passage,
// 3 point); nothing yet.
void unit_net_create(TovrelUnit& unit, int origin);
