// The universe reaching up into the vehicles: must not compile.
#include "units/tovrel_unit.h"
