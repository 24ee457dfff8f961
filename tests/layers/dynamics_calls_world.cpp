// A planted call from the dynamics up into the world (the hazards' step run from a motion step, declared by hand
// so no include is needed): linked with the dynamics and the layers below them alone, it must fail with an
// undefined symbol.
#include "dynamics/moving_object.h"

void quant_vlc_dangers();

void plantedStep(MovingObject& o) {
    o.motion_quant();
    quant_vlc_dangers();
}

int main() { return 0; }
