// Stand-in: the menu system's entry points that the game's run-time objects call, until the menus are built.
#pragma once

#include <cstdint>

// Builds the ring offset lists of the menus' terrain brush (does nothing yet).
void terrain_brush_init();
// First entry of the main menu: menu fonts, texts, the main menu's script and palette (only the interface's
// cursors and colour fonts yet: aciInitCursors, aciInitFontsC).
void iscreen_prepare();
// The menu palette that iscreen_prepare loads (768 bytes of 6-bit components; black until the menus exist).
extern unsigned char iscreenPalette[768];
// Start screen, option table, key-binding table, options.dat and controls.dat, the menu cursor and mouse
// callbacks (no screens yet).
void iscreen_init();
// Reloads and applies the options ("options.dat"), or redraws the town layer (not yet).
void iscreen_restore_state();
// Saves the options ("options.dat") and frees the menus (nothing to free yet).
void iscreen_finit();
// One menu step: 0 while the menu runs, nonzero once it has ended (`iScreenResult` then tells how).
// With no menus to show, every menu ends at once and goes on.
int iscreen_quant();
// After iscreen_quant ended: nonzero go on, 0 quit.
extern int32_t iScreenResult;
// Flushes the whole screen and resets the menu cursor (nothing yet).
void iscreen_flush_screen();
// Entering a town: automatic save, animation layer, shutters (nothing yet).
void iscreen_escave_open();
// Posts the town-exit event of the animation layer (nothing yet).
void iscreen_escave_out_event();
// One step of the town-exit screen: 0 while it runs, 1 when it is done (done at once).
int iscreen_escave_out_redraw();
// Clears the animation layer's wait bit (nothing yet).
void iscreen_escave_out_reset();
// 1 while the town screens run.
extern int32_t inTownFlag;
