// Stand-in: the menu system's entry points (no menus yet: every menu ends at once and the game goes on).
#include "menus/iscreen_standin.h"

int32_t iScreenResult = 0;
int32_t inTownFlag = 0;
unsigned char iscreenPalette[768] = {};

void terrain_brush_init() {}
void iscreen_prepare() {}
void iscreen_init() {}
void iscreen_restore_state() {}
void iscreen_finit() {}

int iscreen_quant() {
    iScreenResult = 1;
    return 1;
}

void iscreen_keybuf_reset() {}
void iscreen_flush_screen() {}
void iscreen_escave_open() {}
void iscreen_escave_out_event() {}
int iscreen_escave_out_redraw() { return 1; }
void iscreen_escave_out_reset() {}
