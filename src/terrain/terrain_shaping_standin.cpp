// Stand-in: Object::dent_terrain leaves the terrain as it is until terrain shaping is built.
#include "terrain/object.h"

void Object::dent_terrain() {}
