// The shared state of src/menus put back to its values at program start.
#include "menus/menus_state.h"

#include "menus/hfont.h"
#include "menus/imap.h"
#include "menus/imap_brush.h"
#include "menus/iml_object.h"
#include "menus/iscreen_bump.h"
#include "menus/iscreen_events.h"
#include "menus/iscreen_input.h"
#include "menus/iscreen_load.h"
#include "menus/iscreen_mouse.h"
#include "menus/iscreen_options.h"
#include "menus/iscreen_window.h"
#include "menus/iscreen_game.h"
#include "menus/aci_turbo.h"
#include "menus/cursor_pictures.h"
#include "menus/script_file.h"
#include "menus/sfont.h"
#include "units/menu_options.h"

// The vehicles read the options through this link.
static const bool unitsOptionsLinked = [] {
    unitsOptionLink = iscreen_option_value;
    return true;
}();

void menusStateReset() {
    iscreen_game_reset();
    script_reader = nullptr;
    iscreen_free_key_objects();
    iscreen_keybuf_reset();
    iscreen_events_reset();
    iscreen_calls = iScreenCalls{};
    iscreen_window_step_hook = nullptr;
    interfaceLanguage = 0;
    iscreen_saved_input[0] = '\0';
    iscreen_last_input_key = 0;
    iscreen_cursor_blink = 0;
    iscreen_mouse_reset();
    aciCursorPicturesReset();
    turboInverted = 0;

    // The menu map and its tables.
    delete imapMap;
    imapMap = nullptr;
    iscreen_window_x = 0;
    iscreen_town_map_path.clear();
    for (uint8_t& v : imapLightTable) v = 0;
    for (auto& ramp : imapColourRamp)
        for (uint8_t& v : ramp) v = 0;
    for (uint8_t& v : imapMarkBuffer) v = 0;
    for (uint8_t& v : imapBasePalette) v = 0;
    for (uint8_t& v : imapWorkPalette) v = 0;

    iscreen_bump_close();

    // The animated map objects (freed) and the brush's state; the ring tables stay.
    iml_objects_free();
    iml_objects_reset();
    static const uint8_t brushableAtStart[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0};
    for (int t = 0; t < 16; ++t) brushTerrainTable[t] = brushableAtStart[t];
    brushTerrain = -1;
    brushCounter = 0;
    brushRadius = 0;

    // The menu script's records and the fonts its loader made are freed; fonts put there by others are forgotten.
    iscreen_free_script();
    iscreen_free_fonts();
    iscreen_hfont_count = 1;
    for (HFont*& font : iscreen_hfonts) font = nullptr;
    for (SFont*& font : iscreen_sfonts) font = nullptr;
}
