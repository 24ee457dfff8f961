// The terrain reaching up into the game's units: must not compile.
#include "units/tovrel_unit.h"
