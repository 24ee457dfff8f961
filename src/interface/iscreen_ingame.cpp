// Town mode of the menus: the town's map and screen taken up at the interface's location entry and given back at
// its exit.
#include "interface/aci_dispatcher.h"
#include "interface/aci_events.h"
#include "interface/aci_location.h"
#include "interface/aci_operations.h"
#include "lib/zurur/xevent.h"
#include "menus/imap.h"
#include "menus/iscreen_game.h"
#include "menus/iscreen_records.h"
#include "interface/iscreen_town.h"
#include "menus/palette_fades.h"

int (*iscreenGameKeyHandler)(int keyCode) = nullptr;

namespace {

// The town's map with the location's terrain pieces; the menus' leave flag cleared.
void reloadMap() {
    imap_open();
    imap_load_window();
    const actIntDispatcher* d = aciCurrentDispatcher;
    if (d && d->curLocation)
        xtAbortOnFailure(d->curLocation->load_terrain());
    if (iscreen_dispatcher)
        iscreen_dispatcher->flags &= ~ISCR_D_EXIT;
}

}  // namespace

void iscreen_enter_ingame() {
    iscreen_in_town = 1;
    if (!iscreen_prepared)
        return;
    reloadMap();
    // The relief under the holds is read before the screen's first drawing (the screen keeps what is loaded).
    iscreen_load_matrix_image();
    iscreen_load_matrix2_image();
    iscreen_init();
    iscreen_restore_state();
}

void iscreen_leave_ingame() {
    if (iscreen_prepared) {
        iscreen_finit();
        xt_set_key_handlers(iscreenGameKeyHandler, nullptr);
        palette_fade_out(iscreen_menu_palette, 16);
        if (aciRanInDriving)
            iscreen_flush_screen();
    }
    // The palette comes back at the interface's next flush, after the first town as after any other.
    aciSendEvent(ACI_EVENT_FADE_IN);
    iscreen_in_town = 0;
}
