// Local quantities of one vehicle sub-step, shared by its two halves (contacts; wheels and integration).
#pragma once

#include "core/math3d.h"

class Object;

struct VehicleSubStep {
    Real3 F, T;              // force and torque accumulators, body axes, per unit mass
    double F_tr = 0.0;       // traction per wheel
    double F_arch = 0.0;     // buoyancy per unit of depth and polygon
    double s_el = 1.0;       // elastic factor of contact impulses and springs
    Real3 up;                // world up in body axes
    bool upright = false;
    double v_up = 0.0;       // upward world velocity after the drag step
    int submerged = 0;       // bound polygons under water
    int groundUpright = 0;   // ground contacts while upright
    int otherContacts = 0;   // contacts while not upright, and ceiling contacts
    int balance = 0;         // +1 per ground contact, -1 per ceiling contact
    double S = 0.0;          // spring sum
    Real3 Q;                 // spring torque sum, world axes
    int polygons = 0;        // bound polygons of the model
};

// Steps 1 to 4: drag, zones and the crot-rig state, projection, polygon contacts.
void vehicle_step_contacts(Object& o, VehicleSubStep& s);
// Steps 5 to 11: contact results, water drive, wheels, springs, integration and damping.
void vehicle_step_finish(Object& o, VehicleSubStep& s, double dt, int final);
