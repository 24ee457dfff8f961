// The shared state of src/menus put back to its values at program start.
#include "menus/menus_state.h"

#include "menus/iscreen_events.h"
#include "menus/iscreen_input.h"
#include "menus/iscreen_load.h"
#include "menus/iscreen_window.h"
#include "menus/iscreen_standin.h"
#include "menus/script_file.h"

void menusStateReset() {
    iScreenResult = 0;
    inTownFlag = 0;
    for (unsigned char& c : iscreenPalette) c = 0;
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
    iscreen_free_script();
    iscreen_free_fonts();
    iscreen_hfont_count = 1;
}
