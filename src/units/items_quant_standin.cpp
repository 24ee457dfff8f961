// Stand-in: the vehicle's item step: only the destruction step of a unit whose armor is gone (its cargo is not
// dropped, and energy, shedding and the carried items' own step wait for the player's item use).
#include "units/tovrel_unit.h"

void TovrelUnit::ItemsQuant() {
    if (armor < 1) destroy_quant();
}
