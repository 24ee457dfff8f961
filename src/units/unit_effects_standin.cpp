// Stand-in: the door step ends only the arrival states (4, 5, 6, 21) so that a new unit can drive; the
// particle effects draw nothing.
#include "units/unit_effects_standin.h"

void TovrelUnit::door_quant() {
    switch (doorState) {
    case 4:
    case 5:
    case 6:
    case 21:
        if (--doorTimer <= 0) {
            doorState = 1;
            doorBusy = 0;
            collisionsOn = 1;
            switch_analysis(0);
        }
        break;
    default:
        break;
    }
    actionRequest = 0;
}

void TovrelUnit::dissolve(const Int3&, int) {}
void TovrelUnit::materialise(const Int3&, int, int) {}
