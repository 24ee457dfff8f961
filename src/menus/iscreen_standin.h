// Stand-in: the town entries of the menus and the terrain brush's rings, until the town screens and the animated
// map objects are built.
#pragma once

#include <cstdint>

// Builds the ring offset lists of the menus' terrain brush (does nothing yet).
void terrain_brush_init();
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
