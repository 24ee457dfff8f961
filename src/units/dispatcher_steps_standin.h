// Stand-in: the step the dispatcher's quant calls into the race line, and the sky farmers' leaving, until their
// own code is built.
#pragma once

void race_line_quant();               // the race line of the current single-play race
void sky_farmers_leave();             // every sky farmer leaves
