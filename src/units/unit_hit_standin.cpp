// Stand-in: TovrelUnit::hit (no damage yet).
#include "units/unit_hit_standin.h"

void tovrel_unit_hit(TovrelUnit&, int32_t, GeneralObject*) {}
