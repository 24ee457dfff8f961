// Stand-in: a tovrel's position report from its map vehicle (the travel code is not built yet).
#include "universe/ekt_actors.h"

void ektTovrel::setPosition(int, int) {}
