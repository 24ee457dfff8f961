// The links by which the dynamics reach the layers above them (the world's wreck parts, the units' jump charge):
// each is set once as the program starts by the file that owns the service. Links to code, not state: the program
// reset leaves them.
#pragma once

class MovingObject;
class Object;

struct DynamicsLinks {
    // A new wreck part of a vehicle blast, set up and connected to the world's debris list (world/debris.h); while
    // null a blast makes no parts.
    MovingObject* (*newBlastPart)() = nullptr;
    // Sets a placed wreck part going, with the value the blast passes on and which debris model of the vehicle it is.
    void (*startBlastPart)(MovingObject& part, int value, int index) = nullptr;
    // One frame of charging the jump of a vehicle from its energy (units/unit_items.h): 1 when the charge is complete
    // or the energy is used up; while null the charge completes at once, as for a vehicle that is not a unit.
    int (*jumpChargeStep)(Object* vehicle) = nullptr;
};
extern DynamicsLinks dynamicsLinks;
