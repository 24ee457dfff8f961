// Stand-in: the body, insect, sky-farmer and fish steps do not move their objects until they are built.
#include "terrain/object.h"

void Object::body_motion(double /*dt*/) {}
void Object::insect_step() {}
void Object::skyfarmer_step(double /*timeScale*/) {}
void Object::fish_step(double /*timeScale*/) {}
