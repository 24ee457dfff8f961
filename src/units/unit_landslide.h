// The landslide a vehicle starts on the soft sand of world 1.
#pragma once

class TovrelUnit;

// In world 1 of a single game: after more than 80 contact frames on terrain type 1 a landslide starts through
// four points around the unit, and the counter is negated.
void tovrel_landslide_test(TovrelUnit& unit);
