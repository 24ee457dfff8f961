// Stand-in: the menu system's entry points (no menus yet: every menu ends at once and the game goes on).
#include "menus/iscreen_standin.h"

#include "game/view/controls.h"
#include "interface/aci_font.h"

int32_t iScreenResult = 0;
int32_t inTownFlag = 0;
unsigned char iscreenPalette[768] = {};

void terrain_brush_init() {}
void iscreen_prepare() { aciInitFontsC(); }
// The key-binding table with its defaults and "controls.dat" (the menus' own start comes later).
void iscreen_init() {
    controls_create();
    controls_load();
}
void iscreen_restore_state() {}
void iscreen_finit() {}

int iscreen_quant() {
    iScreenResult = 1;
    return 1;
}

void iscreen_flush_screen() {}
void iscreen_escave_open() {}
void iscreen_escave_out_event() {}
int iscreen_escave_out_redraw() { return 1; }
void iscreen_escave_out_reset() {}
