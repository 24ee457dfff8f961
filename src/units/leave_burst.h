// The particle burst at a vehicle that leaves the map: a whirl of sparks around it.
#pragma once

class TovrelUnit;

// Frames the burst lasts, as long as the leave animations it goes with.
constexpr int LEAVE_BURST_FRAMES = 120;
// Palette indices of a new spark and of a spark at the end of the burst.
constexpr int LEAVE_BURST_FIRST_COLOUR = 255;
constexpr int LEAVE_BURST_END_COLOUR = 224;

// Starts a whirl (the 500-particle pool) at the unit's position: the sparks start on the unit's outline (its
// radius to the east of it) and circle it. Nothing when that pool is empty.
void tovrel_leave_burst(TovrelUnit& unit);
