// Stand-in: the wreck parts of a vehicle blast and their list (made and listed; they do not move on their own).
#include "world/debris_standin.h"

#include "terrain/vmap.h"

void DebrisObject::init_part(int value, int index) {
    Status = 0;
    x &= 2047;
    if (MapRows > 0)
        y = ((y % MapRows) + MapRows) % MapRows;
    check_visible();
    life = 0;
    set_active(0);
    partValue = value;
    partIndex = index;
}

DebrisObject* DebrisList::create_debris() {
    DebrisObject* part = new DebrisObject;
    part->Init();
    Connect(part);
    return part;
}
