// Stand-in: the particle burst of a unit leaving the map, until the destruction effects give their burst.
#pragma once

class TovrelUnit;

// The particle burst at a unit that leaves the map; nothing yet.
void tovrel_leave_burst(TovrelUnit& unit);
