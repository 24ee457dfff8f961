// Stand-in: the menu system's entry points (no menus yet: every menu ends at once and the game goes on).
#include "menus/iscreen_standin.h"

#include "game/view/controls.h"
#include "interface/aci_cursors.h"
#include "interface/aci_font.h"
#include "lib/dozuve/xmouse.h"
#include "menus/iscreen_mouse.h"
#include "menus/iscreen_options.h"

int32_t iScreenResult = 0;
int32_t inTownFlag = 0;
unsigned char iscreenPalette[768] = {};

void terrain_brush_init() {}
void iscreen_prepare() {
    xtAbortOnFailure(aciInitCursors());
    aciInitFontsC();
}
// The key-binding table with its defaults and "controls.dat" (the menus' own start comes later).
// The option table (no script yet: only the camera switches are bound) and "options.dat", the menu cursor and
// the mouse callbacks.
void iscreen_init() {
    iScreenOptionTable();
    controls_create();
    controls_load();
    iscreen_load_options();
    aciSetCursorS();
    iscreen_set_mouse_handlers();
    xgrMouse.hide();
}
void iscreen_restore_state() { iscreen_load_options(); }
void iscreen_finit() { iscreen_save_options(); }

int iscreen_quant() {
    iScreenResult = 1;
    return 1;
}

void iscreen_flush_screen() {}
void iscreen_escave_open() {}
void iscreen_escave_out_event() {}
int iscreen_escave_out_redraw() { return 1; }
void iscreen_escave_out_reset() {}
