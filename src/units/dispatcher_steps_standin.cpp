// Stand-in: the dispatcher's calls into the race line, device effects, compass hints and removal.
#include "units/dispatcher_steps_standin.h"

#include "units/action_dispatcher.h"

void race_line_quant() {}
void device_quant() {}
void compas_hints() {}
void sky_farmers_leave() {}

void release_object(TovrelUnit* unit, int) {
    if (unit == actionDispatcher.playerUnit) actionDispatcher.playerUnit = nullptr;
}

void release_object(GeneralObject*, int) {}

void ActionDispatcher::draw_effect_bars() {}
