// Stand-in: the town entries of the menus (nothing to show yet).
#include "menus/iscreen_standin.h"

void iscreen_prepare_gate() {}
void iscreen_escave_open() {}
void iscreen_escave_out_event() {}
int iscreen_escave_out_redraw() { return 1; }
void iscreen_escave_out_reset() {}
