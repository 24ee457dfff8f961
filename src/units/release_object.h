// The last step of every object that leaves the map: every reference the vehicles, the touch queues and the
// interface keep to it is dropped.
#pragma once

class GeneralObject;

// A vehicle (flag set: also the player's and holders' pointers, the spy target and the vehicles menu) or an
// item (in a network game its delete event is sent).
void release_object(GeneralObject* object, int flag);
// The vehicles menu rebuilt: the player's former vehicles on the map, newest first from 83001, then in worlds 0
// to 2 the entry of a new vehicle (83000).
void rebuild_vehicles_menu();
