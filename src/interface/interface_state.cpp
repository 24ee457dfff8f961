// The shared state of src/interface put back to its values at program start.
#include "interface/interface_state.h"

#include "interface/aci_trade.h"
#include "interface/aci_cursors.h"
#include "media/aci_font.h"
#include "interface/aci_indicator.h"
#include "interface/aci_dialogue.h"
#include "interface/aci_ml.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_notice.h"
#include "interface/aci_events.h"
#include "interface/aci_game_links.h"
#include "interface/aci_text_panel.h"
#include "interface/aci_texts.h"
#include "interface/aci_location.h"
#include "interface/aci_scheme.h"
#include "interface/aci_operations.h"
#include "interface/aci_panel_displays.h"
#include "interface/aci_prompt.h"
#include "interface/fnc_menu.h"
#include "lib/dozuve/xfont.h"
#include "lib/dozuve/xmouse.h"
#include "interface/acs_menu.h"
#include "interface/acs_script.h"

AciGameLinks aciGameLinks;

void interfaceStateReset() {
    // The prompt text functions that the fonts' start gave to the screen library are its own again.
    XGR_SetPromptOutput(XGR_OutText);
    XGR_SetPromptTextWidth(XGR_TextWidth);
    XGR_SetPromptTextHeight(XGR_TextHeight);
    aciNoticeReset();
    aciShopStateReset();
    aciViewRecord = aciViewRecordData{};
    aciPrompt.free();
    aciCursorStateReset();
    aciCurrentDispatcher = nullptr;
    aciIndicatorValuesReset();
    aciFreeIndicatorPictures();
    acsFreeScript();
    acsMenuReset();
    aciKeysEnabled = 0;
    aciRanInDriving = 0;
    aciTextPanelDone = 0;
    aciSchemeStateReset();
    fncMenuView = nullptr;
    aciEventsReset();
    iML_Replace(false);
    iMLBrushFlag = 0;
    aciDialogueStartFlag = aciDialogueGiftFlag = aciDialogueWaiting = 0;
    aciDialogueTalkEnded = aciDialoguePrevTalkEnded = aciDialogueHeadStarted = 0;
    aciSelectTexts(0);
    for (aciFont*& font : aciFntTableS) font = nullptr;
    for (aciFont*& font : aciFntTableC) font = nullptr;
    aciCurLocationID = -1;
    aciSavedCurrentWorld = 0;
    for (unsigned char& c : aciSavedMenuPalette) c = 0;
    aciLocationMapName.clear();
    aciLocationScreenName.clear();
    aciPanelDisplaysReset();
    // The operations the layers below call are the interface's again.
    aciLinkInterfaceCalls();
}
