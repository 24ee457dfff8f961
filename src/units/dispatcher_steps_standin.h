// Stand-in: the step the dispatcher's quant calls into the race line, until its own code is built.
#pragma once

void race_line_quant();               // the race line of the current single-play race
