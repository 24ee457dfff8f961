// Stand-in: a tovrel's position report from its map vehicle, and the cycle check request of the universe quant.
#include "universe/ekt_actors.h"
#include "universe/ekt_travel_standin.h"

int CycleCheckRequest = 0;

void ektTovrel::setPosition(int, int) {}
