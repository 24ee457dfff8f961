// NetObjectState: an Object's motion state in the 25-byte body of its object events, with logarithmic codes.
#pragma once

#include <cstddef>
#include <cstdint>

class Object;
class XReader;

// Limits of the logarithmic codes of each field.
constexpr double NET_CONTROL_LO = 0.5, NET_CONTROL_HI = 550;     // traction, rudder, copter height
constexpr double NET_VELOCITY_LO = 1e-4, NET_VELOCITY_HI = 100;  // V
constexpr double NET_SPIN_LO = 1e-4, NET_SPIN_HI = 50;           // W
constexpr double NET_TURN_LO = 1e-4, NET_TURN_HI = 2;            // orientation quaternion x, y, z
constexpr int32_t NET_CROT_RIG_BIT = 0x800;                      // the crot rig runs

// Logarithmic codes: 0 below lo; else an index 1..127 (1..32767) on a log scale from lo to hi, values above hi
// taken as hi, or'ed with 0x80 (0x8000) for a negative value.
int pack_log8(double value, double lo, double hi);
double unpack_log8(int code, double lo, double hi);
int pack_log16(double value, double lo, double hi);
double unpack_log16(int code, double lo, double hi);

// The body, little-endian: int16 command bits, three log8 controls, int16 z, then three log16 codes each of V,
// W and the orientation quaternion's x, y and z (x and y of the position travel in the event's header).
struct NetObjectState {
    static constexpr size_t SIZE = 25;

    int16_t commands = 0;
    uint8_t traction = 0, rudder = 0, copter_height = 0;
    int16_t z = 0;
    uint16_t V[3] = {0, 0, 0};
    uint16_t W[3] = {0, 0, 0};
    uint16_t turn[3] = {0, 0, 0};

    // The sender's state of an object.
    static NetObjectState of(const Object& o);
    void write(uint8_t out[SIZE]) const;
    // Reads one body; false (and the state left as it was) when fewer than 25 bytes remain.
    bool read(XReader& in);
    // The orientation quaternion (w, x, y, z) rebuilt: w = sqrt(1 - x^2 - y^2 - z^2), and when the decoded part
    // reaches past length 1 (rounding near a half turn, or a damaged body) w is 0 and (x, y, z) made unit length.
    void quaternion(double q[4]) const;
};

// Tests whether an object that a received state placed anew is in view (BaseObject::check_visible, which needs the
// game view): the game's object system sets it as the program starts; while it is null the visibility stays as it
// was. A link to code, not state: the program reset leaves it.
extern void (*netStateVisibilityCheck)(Object& o);

// Takes a received state into the object (the position's x and y from the event), with the smoothing of a
// visible copy; the part of Object::NetEvent after the body has been read.
void net_state_apply(Object& o, const NetObjectState& state, int x, int y);
