// The shared state of src/menus put back to its values at program start.
#include "menus/menus_state.h"

#include "menus/iscreen_load.h"
#include "menus/iscreen_standin.h"
#include "menus/script_file.h"

void menusStateReset() {
    iScreenResult = 0;
    inTownFlag = 0;
    for (unsigned char& c : iscreenPalette) c = 0;
    script_reader = nullptr;
    iscreen_free_script();
    iscreen_free_fonts();
    iscreen_hfont_count = 1;
}
