// Stand-in: the dispatcher's call into the race line.
#include "units/dispatcher_steps_standin.h"

#include "units/action_dispatcher.h"

void race_line_quant() {}
