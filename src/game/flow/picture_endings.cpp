// The dressing of the full-screen picture object: the ending pictures by the game's end, their text pages from the
// dialogue's final texts (drawn with the interface's panel), the step that pages them, and the exit picture.
#include <cstdio>
#include <cstring>

#include "core/edition.h"
#include "game/flow/game_rto.h"
#include "game/flow/picture_endings.h"
#include "game/flow/picture_screen.h"
#include "core/music_tracks.h"
#include "interface/aci_game_links.h"
#include "interface/aci_start.h"
#include "interface/aci_text_panel.h"
#include "lib/dozuve/xgraph.h"
#include "menus/iscreen_game.h"
#include "universe/diagen_model.h"

namespace {

// The ending that asks for the network results screen.
constexpr int resultsEnding = 8;

ShowImageRTO* imageObject() { return static_cast<ShowImageRTO*>(rto_get(RTO_SHOW_IMAGE_ID)); }

// The picture again (black without pixels), then presented by the caller.
void redrawPicture(const ShowImageRTO& show) {
    if (show.buffer && show.width > 0 && show.height > 0)
        xgrScreen.putspr(0, 0, show.width, show.height, show.buffer, XGR_BLACK_FON);
    else
        xgrScreen.fill(0);
}

}  // namespace

// The interface shows the exit picture through this link.
static const bool exitImageLinked = [] {
    aciGameLinks.prepareExitImage = aciPrepareExitImage;
    return true;
}();

void aciPrepareImages() {
    ShowImageRTO* show = imageObject();
    aciTextPanel* panel = aciEndingTextPanel();
    const int type = gameEndType;
    gameEndType = 0;
    int32_t flags = SHOW_IMAGE_VIDEO_DIR;
    if (type >= 1 && type <= 6 && show) {
        char name[16];
        if (type == 1)
            std::snprintf(name, sizeof name, "img/img%d.bmp", gameEdition.russian ? 7 : 0);
        else
            std::snprintf(name, sizeof name, "img/img%d.bmp", type - 1);
        show->StartTime = 0;
        panel->clear();
        if (type >= 2) {
            // The dialogue's "Final n" texts of the endings 2 to 6.
            static const int finalText[7] = {0, 0, 3, 4, 5, 2, 1};
            dgText text = diagenDispatcher ? diagenDispatcher->getInventoryText(3, finalText[type], nullptr, nullptr)
                                           : dgText();
            if (text) {
                panel->set_text(text.get(), std::strlen(text.get()));
                flags |= SHOW_IMAGE_BUFFERED | SHOW_IMAGE_TEXT_PAGES;
            }
        }
        flags |= SHOW_IMAGE_ENDING;
        show->setPicture(0, name, flags);
        return;
    }
    if (type == resultsEnding)
        iscreen_results_pending = 1;
    setRTONextID(RTO_LOADING3_ID, RTO_MAIN_MENU_ID);
    if (show)
        show->ImageFlags[0] |= flags;
}

int aciImageQuant() {
    ShowImageRTO* show = imageObject();
    aciTextPanel* panel = aciEndingTextPanel();
    const int pressed = (imageKeyPressed || imageMousePressed) ? 1 : 0;
    if (!(panel->flags & TP_HAS_TEXT))
        return pressed;
    int result = 0;
    if (pressed) {
        result = 1;
        if (!(panel->flags & TP_DONE)) {
            if (!panel->next_page() && show) {
                redrawPicture(*show);
                xgrScreen.flush();
            }
            result = 0;
        }
        imageKeyPressed = imageMousePressed = 0;
    }
    panel->reveal();
    if (panel->flags & TP_REVEALED)
        return result;
    if (show)
        redrawPicture(*show);
    panel->draw_page();
    xgrScreen.flush();
    return result;
}

void aciPrepareExitImage() {
    musicStop();
    ShowImageRTO* show = imageObject();
    if (!show)
        return;
    show->Count = 1;
    show->Index = 0;
    show->StartTime = 0;
    show->setPicture(0, gameEdition.russian ? "img/img8.bmp" : "img/img6.bmp", SHOW_IMAGE_VIDEO_DIR);
    show->NextID = -1;
}
