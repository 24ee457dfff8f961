// A planted call from the world up into the vehicles (the camera's shake run from a bullet's touch, declared by hand
// so no include is needed): linked with the world and the layers below it alone, it must fail with an undefined
// symbol.
#include "world/bullet_object.h"

void camera_start_vibration();

void plantedTouch(BulletObject& b, GeneralObject* other) {
    b.Touch(other);
    camera_start_vibration();
}

int main() { return 0; }
