// Stand-in: the driving units' per-frame step and effect bars (replaced by the vehicles' own code).
#include "units/action_dispatcher.h"

void ActionDispatcher::quant() {}
void ActionDispatcher::draw_effect_bars() {}
