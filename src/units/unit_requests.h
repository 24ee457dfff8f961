// The requests the interface leaves for the player's unit (a world chosen for a jump, a vehicle chosen in the
// vehicles menu), taken by the player's driving branch.
#pragma once

class TovrelUnit;

void tovrel_pending_requests(TovrelUnit& unit);
