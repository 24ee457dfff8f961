// Stand-in: the town entries of the menus, until the town screens are built.
#pragma once

#include <cstdint>

// The closed gates of the location being entered, and the palette fading in (nothing yet).
void iscreen_prepare_gate();
// Entering a town: automatic save, animation layer, shutters (nothing yet).
void iscreen_escave_open();
// Posts the town-exit event of the animation layer (nothing yet).
void iscreen_escave_out_event();
// One step of the town-exit screen: 0 while it runs, 1 when it is done (done at once).
int iscreen_escave_out_redraw();
// Clears the animation layer's wait bit (nothing yet).
void iscreen_escave_out_reset();
