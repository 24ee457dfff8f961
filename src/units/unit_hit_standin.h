// Stand-in: TovrelUnit::hit, the damage a vehicle takes (16.16 fixed point) from an attacker or none.
#pragma once

#include <cstdint>

class TovrelUnit;
class GeneralObject;

void tovrel_unit_hit(TovrelUnit& unit, int32_t damage, GeneralObject* attacker);
