// Stand-in: the particle burst of a unit leaving the map, until the destruction effects give their burst.
#include "units/leave_burst_standin.h"

void tovrel_leave_burst(TovrelUnit&) {}
