// Stand-in: the vehicle services (replaced by the vehicles' own code).
#include "units/tovrel_unit_standin.h"

void create_remote_units() {}
