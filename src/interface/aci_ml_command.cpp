// The dialogue's hooks into the interface: the commands by number that its phrases carry.
#include "core/game_switch.h"
#include "interface/aci_dialogue.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_events.h"
#include "interface/aci_location.h"
#include "interface/aci_ml.h"
#include "interface/aci_trade.h"
#include "menus/iscreen_game.h"
#include "interface/iscreen_town.h"
#include "universe/ekt_quant.h"

namespace {

// The key of the layer's events that the dialogue's cycle commands start.
constexpr int cycleKey = 7000;
constexpr int dialogueKey = 7008;
// The ending that a town can end the game with.
constexpr int townGameEnd = 6;

void cycleCheck() {
    if (aciCurrentDispatcher && aciCurrentDispatcher->curLocation)
        ektCycleCheck(aciCurrentDispatcher->curLocation->world);
}

}  // namespace

void aciML_Command(int code) {
    switch (code) {
    case 1: aciSendEvent(ACI_EVENT_DIALOGUE_MENUS); break;
    case 2:
        aciML_SendEvent(ACI_ML_KEY_TRAP, 0, cycleKey);
        cycleCheck();
        break;
    case 3: aciDialogueBarClear(); break;
    case 4: iscreen_request_leave(); break;
    case 5: iscreen_lock_button04(); break;
    case 6: cycleCheck(); break;
    case 7: aciML_SendEvent(ACI_ML_KEY_TRAP, 0, cycleKey); break;
    case 8:
        iscreen_request_leave();
        gameEndType = townGameEnd;
        iscreen_game_end_request = 1;
        break;
    case 9: aciTakeFreeCar(); break;
    case 10: aciReturnAllItems(); break;
    case 11:
        if (iMLDispatcher)
            iMLDispatcher->key_trap(dialogueKey, 0);
        break;
    case 12: iscreen_unlock_button04(); break;
    case 13: iscreen_lock_button01(); break;
    case 14: iscreen_unlock_button01(); break;
    case 15: aciDialogueOutText(); break;
    case 16: aciPutItem45(); break;
    default: break;
    }
}
