// Stand-in: the in-game interface calls of the game's run-time objects (the start and end make and free the
// dispatcher; locations and the ending pictures' texts come later).
#include "interface/aci_rto_standin.h"

#include <cstdio>

#include "core/current_world.h"
#include "interface/aci_cursors.h"
#include "interface/aci_font.h"
#include "interface/aci_cash.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_events.h"
#include "interface/aci_texts.h"
#include "interface/keyboard_standin.h"
#include "menus/iscreen_events.h"
#include "interface/aci_indicator.h"
#include "interface/aci_scheme.h"
#include "interface/aci_script.h"
#include "menus/iscreen_game.h"
#include "network/net_connect.h"
#include "core/edition.h"
#include "game/flow/game_rto.h"
#include "game/view/game_view.h"
#include "game/sound/music_tracks.h"
#include "game/flow/picture_screen.h"
#include "interface/fnc_menu.h"
#include "lib/zurur/xreader.h"
#include "universe/ekt_items.h"
#include "universe/interface_lists.h"

void aciInit() {
    gameEndType = 0;
    aciSelectTexts(gameEdition.russian ? 1 : 0);
    if (!aciIndBack.frameSize() || !aciIndData.frameSize() || !aciIndArrow.frameSize())
        xtAbortOnFailure(aciLoadIndicatorPictures());
    xtAbortOnFailure(aciLoadScript(gameEdition.russian ? aciScriptNameRussian : aciScriptName));
    actIntDispatcher* d = aciCurrentDispatcher;
    if (net_game_on) {
        for (aciElement* e = d->fncMenus.head; e; e = e->next) {
            auto* m = static_cast<fncMenu*>(e);
            if (m->flags & FM_MAIN_MENU)
                while (m->remove_function(6)) {
                }
        }
    } else {
        aciCash = 500;
    }
    if (d->worldMap)
        d->worldMap->link_to_universe();  // the world map's entries take their universe worlds
    aciLoadFontsS();
    xtAbortOnFailure(d->init_prompts());
    xtAbortOnFailure(d->init_objects());
    d->rebuild_menus();
    aciRegisterMouseHandlers();
    aciPaletteBuffer.assign(768, 0);
    aciEvents.clear();
    aciKeysEnabled = 1;
    iscreen_calls.sendEventValue = aciSendEventValue;
    iscreen_game_calls.emptyEventRing = aciClearEvents;
    iscreen_game_calls.itemInHand = [] { return aciCurrentDispatcher && aciCurrentDispatcher->itemInHand ? 1 : 0; };
    iscreen_game_calls.fncKeyTrap = [](int code) {
        if (aciCurrentDispatcher && !(aciCurrentDispatcher->flags & ACI_TRADE))
            fncMenuKeyTrap(aciCurrentDispatcher->townMenus, code);
    };
}

void aciFinit() {
    aciFreeScript();
    aciFreeCellMask();
    aciFreeIndicatorPictures();
    iscreen_load_requested = 0;
}
void aciFreeActIntLists() {}
void aciLoadGame() {}

void aciEnterLocation() {
    // The hold: with none yet, the driving matrix of the player's vehicle (the record's code is the car type, or
    // for the third group the type and its variant).
    if (aciCurrentDispatcher && !aciCurrentDispatcher->curMatrix && aciGamerCar && aciGamerCar->code >= 0) {
        const int firstTwo = MechosGroupCount[0] + MechosGroupCount[1];
        const int code = aciGamerCar->code;
        const int type = code < firstTwo ? code : firstTwo + (code - firstTwo) / 4;
        if (type < MechosTypeCount)
            aciSetCurMatrix(ektMechosModel(type));
    }
    CurrentWorld = -1;
    interfacePaletteHold = 1;
}

void aciLeaveLocation() {
    interfacePaletteHold = 0;
    // The game frame that follows draws the whole panel again.
    if (aciCurrentDispatcher)
        aciCurrentDispatcher->flags &= ~ACI_DRAWN;
}

void aciPrepareImages() {
    auto* show = static_cast<ShowImageRTO*>(rto_get(RTO_SHOW_IMAGE_ID));
    const int type = gameEndType;
    gameEndType = 0;
    if (!show || type < 1 || type > 6) {
        setRTONextID(RTO_LOADING3_ID, RTO_MAIN_MENU_ID);
        return;
    }
    char name[32];
    if (type == 1)
        std::snprintf(name, sizeof name, "img/img%d.bmp", gameEdition.russian ? 7 : 0);
    else
        std::snprintf(name, sizeof name, "img/img%d.bmp", type - 1);
    show->setPicture(0, name, SHOW_IMAGE_ENDING | SHOW_IMAGE_VIDEO_DIR);
}

void aciPrepareExitImage() {
    musicStop();
    auto* show = static_cast<ShowImageRTO*>(rto_get(RTO_SHOW_IMAGE_ID));
    if (!show)
        return;
    show->Count = 1;
    show->Index = 0;
    show->setPicture(0, gameEdition.russian ? "img/img8.bmp" : "img/img6.bmp", SHOW_IMAGE_VIDEO_DIR);
    show->StartTime = 0;
    show->NextID = -1;
}

int aciImageQuant() { return 1; }
