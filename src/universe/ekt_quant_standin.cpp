// Stand-in: the universe step and game clock (replaced by the universe's own code).
#include "universe/ekt_quant_standin.h"

ektClockRecord ektClock;

void ektQuant() {}
