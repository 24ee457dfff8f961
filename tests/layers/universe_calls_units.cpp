// A planted call from the universe up into the vehicles (the camera's shake, declared by hand so no include is
// needed): linked with the universe and the layers below it alone, it must fail with an undefined symbol.
#include "universe/player_cash.h"

void camera_start_vibration();

void plantedStep() {
    (void)aciCash;
    camera_start_vibration();
}

int main() { return 0; }
