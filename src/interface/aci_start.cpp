// The interface's start and end for a game: the nine start steps and the release.
#include "interface/aci_start.h"

#include <cstdio>


#include "core/edition.h"
#include "core/game_switch.h"
#include "interface/aci_trade.h"
#include "interface/aci_cursors.h"
#include "interface/aci_dialogue.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_events.h"
#include "media/aci_font.h"
#include "interface/aci_indicator.h"
#include "interface/aci_item_info.h"
#include "interface/aci_location.h"
#include "interface/aci_ml.h"
#include "interface/aci_operations.h"
#include "interface/aci_panel_displays.h"
#include "interface/aci_scheme.h"
#include "interface/aci_ranking.h"
#include "interface/aci_script.h"
#include "interface/aci_task_items.h"
#include "interface/aci_texts.h"
#include "interface/aci_universe_items.h"
#include "interface/acs_menu.h"
#include "interface/acs_script.h"
#include "interface/fnc_menu.h"
#include "lib/zurur/xreader.h"
#include "menus/iscreen_events.h"
#include "menus/iscreen_game.h"
#include "interface/iscreen_town.h"
#include "network/net_connect.h"
#include "universe/interface_lists.h"

// Brings the interface up for a game and takes it down again. aciInit loads the scripts in the
// edition's language, prepares the dispatcher, and fills the call tables aciGame, iscreen_calls
// and iscreen_game_calls with the interface's functions. The edition and net_game_on must be
// settled before it runs, since both steer it. aciFinit releases the scripts and pictures but
// leaves the universe record lists to aciFreeActIntLists.
int32_t aciLanguage = 0;

namespace {

// Cash of a new single-player game.
constexpr int startingCash = 500;
// Function code of the main menus' entries that a network game drops.
constexpr int singlePlayFunction = 6;

}  // namespace

// remove_function is repeated until it reports nothing removed, so a menu that holds the entry
// several times loses each of them; menus without FM_MAIN_MENU stay as they are.
void aciDropSinglePlayEntries(actIntDispatcher& d) {
    aciEachElement<fncMenu>(d.fncMenus, [](fncMenu* m) {
        if (m->flags & FM_MAIN_MENU)
            while (m->remove_function(singlePlayFunction)) {
            }
    });
}

void aciInit() {
    gameEndType = 0;
    aciLanguage = gameEdition.russian ? 1 : 0;
    aciSelectTexts(aciLanguage);
    aciResetTaskItems();
    aciGame.nextTaskItem = aciNextTaskItem;
    aciGame.rankingText = aciRankingToggle;
    aciGame.itemText = aciItemText;
    aciGame.itemRecordCell = aciItemRecordCell;
    aciGame.itemRecordCode = aciItemRecordCode;
    aciGame.clockText = aciClockText;
    fncMenuView = aciMenuBody;
    // One picture without frames is enough to call the loader; when all three still have theirs
    // from an earlier start, loading is skipped.
    if (!aciIndBack.frameSize() || !aciIndData.frameSize() || !aciIndArrow.frameSize())
        xtAbortOnFailure(aciLoadIndicatorPictures());
    xtAbortOnFailure(aciLoadScript(aciLanguage ? aciScriptNameRussian : aciScriptName));
    xtAbortOnFailure(acsLoadScript(aciLanguage ? acsScriptNameRussian : acsScriptName));
    acsInstallCalls();
    // Read only after aciLoadScript, which supplies the dispatcher; a pointer taken earlier could
    // be stale.
    actIntDispatcher* d = aciCurrentDispatcher;
    if (net_game_on) {
        aciDropSinglePlayEntries(*d);
    } else {
        aciCash = startingCash;
    }
    aciResolveWorldIds();
    aciLoadFontsS();
    xtAbortOnFailure(d->init_prompts());
    xtAbortOnFailure(d->init_objects());
    d->rebuild_menus();
    aciKeysEnabled = 1;
    aciRegisterMouseHandlers();
    aciPaletteBuffer.assign(768, 0);
    aciEvents.clear();
    aciGame.cameraOptionChanged = aciCameraOptionChanged;
    aciInstallTradeCalls();
    aciInstallTownScreenCalls();
    aciInstallDialogueCalls();
    // The menu scripts' event codes are data of the scripts.
    iscreen_calls.sendEventValue = [](int code, int value) {
        aciSendEventValue(static_cast<aciEventCode>(code), value);
    };
    iscreen_game_calls.emptyEventRing = aciClearEvents;
    iscreen_game_calls.escaveQuant = aciEscaveQuant;
    iML_InstallCalls();
    // Returns 0 and leaves out untouched when there is no name or no room; a longer name is cut,
    // so a size of 8 holds 7 characters and the NUL.
    iscreen_game_calls.townScreenId = [](char* out, int size) {
        if (aciLocationScreenName.empty() || size <= 0)
            return 0;
        std::snprintf(out, static_cast<size_t>(size), "%s", aciLocationScreenName.c_str());
        return 1;
    };
    iscreen_game_calls.saveScreen = [] {
        const actIntDispatcher* d = aciCurrentDispatcher;
        return d && d->curLocation ? static_cast<int>(d->curLocation->saveScreen) : 0;
    };
    iscreen_game_calls.closeGate = iscreen_close_gate;
    iscreen_game_calls.openGate = iscreen_open_gate;
    iscreen_game_calls.escaveClose = iscreen_escave_close;
    iscreen_game_calls.itemInHand = [] { return aciCurrentDispatcher && aciCurrentDispatcher->itemInHand ? 1 : 0; };
    // Keys reach the town menus only while ACI_TRADE is clear; during a trade the key is dropped
    // here.
    iscreen_game_calls.fncKeyTrap = [](int code) {
        if (aciCurrentDispatcher && !(aciCurrentDispatcher->flags & ACI_TRADE))
            fncMenuKeyTrap(aciCurrentDispatcher->townMenus, code);
    };
}

void aciFinit() {
    // The task table holds bare item pointers, so it is emptied before the script and its
    // dispatcher go.
    aciResetTaskItems();
    aciFreeScript();
    acsFreeScript();
    aciFreeCellMask();
    aciFreeIndicatorPictures();
    iscreen_load_requested = 0;
}

// The array holds the addresses of the list heads, so the loop works on the globals themselves and
// not on copies.
void aciFreeActIntLists() {
    for (ektActInt** list : {&aciShopItems, &aciShopCars, &aciGamerItems, &aciGamerCar, &aciPendingItems,
                             &aciOfferItems})
        ektFreeActIntList(*list);
}
