// Stand-in: the steps the dispatcher's quant calls into the race line and the device effects, until their
// own code is built.
#pragma once

void race_line_quant();               // the race line of the current single-play race
void device_quant();                  // the timed device effects
void sky_farmers_leave();             // every sky farmer leaves
void end_protractor_effects();        // the effects of the item of code 37 end
void end_messiah_effects();           // the effects of the item of code 38 end
