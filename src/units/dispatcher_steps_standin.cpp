// Stand-in: the dispatcher's calls into the race line and the sky farmers.
#include "units/dispatcher_steps_standin.h"

#include "units/action_dispatcher.h"

void race_line_quant() {}
void sky_farmers_leave() {}
