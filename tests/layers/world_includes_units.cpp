// The world reaching up into the vehicles' record: must not compile.
#include "units/tovrel_unit.h"
