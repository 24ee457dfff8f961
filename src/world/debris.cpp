// Debris: setting up a wreck part, its step, and the list that makes them.
#include "world/debris.h"

#include "dynamics/dynamics_links.h"
#include "terrain/vmap.h"

// Supplies a vehicle blast with its wreck parts through two dynamicsLinks hooks: one makes a
// listed part, the other starts it. Quant then moves the part or marks it for removal.
DebrisList debrisList;

void DebrisObject::Init() {
    GeneralObject::Init();
    ID = ID_DEBRIS;
    // A part stays marked for removal until init_part clears the status.
    Status = STATUS_REMOVE;
}

void DebrisObject::init_part(int value, int index) {
    Status = 0;
    x &= 2047;
    y = wrapMapRow(y);
    check_visible();
    frames = 0;
    set_active(0);
    partValue = value;
    partIndex = index;
}

void DebrisObject::Quant() {
    check_visible();
    ++frames;
    if (Visibility) {
        prevX = x;
        prevY = y;
        prevZ = z;
        motion_quant();
        x &= 2047;
        y = wrapMapRow(y);
    } else if (frames > DEBRIS_MIN_FRAMES) {
        Status |= STATUS_REMOVE;
    }
}

DebrisObject* DebrisList::create_debris() {
    auto* part = new DebrisObject;
    part->Init();
    Connect(part);
    return part;
}

// A vehicle blast's parts are debris of this list.
static const bool blastPartsLinked = [] {
    dynamicsLinks.newBlastPart = []() -> MovingObject* { return debrisList.create_debris(); };
    dynamicsLinks.startBlastPart = [](MovingObject& part, int value, int index) {
        static_cast<DebrisObject&>(part).init_part(value, index);
    };
    return true;
}();
