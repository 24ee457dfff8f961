// Stand-in: the vehicles' receivers of network events (weapon slots and a unit's second identifier).
#pragma once

// An event for a weapon slot (class 2) of a remote unit; reads or skips the body.
void weapon_slot_net_event(int code, int id);
// An event addressed to a unit's second identifier (class 3); reads or skips the body.
void tovrel_net_event(int code, int id);
