// Stand-in: the dispatcher's calls into the race line and the device effects.
#include "units/dispatcher_steps_standin.h"

#include "units/action_dispatcher.h"

void race_line_quant() {}
void device_quant() {}
void sky_farmers_leave() {}
void end_protractor_effects() {}
void end_messiah_effects() {}

void ActionDispatcher::draw_effect_bars() {}
