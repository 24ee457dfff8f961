// The shared state of src/interface put back to its values at program start.
#include "interface/interface_state.h"

#include "interface/aci_cash.h"
#include "interface/aci_font.h"
#include "interface/aci_net_standin.h"
#include "interface/aci_rto_standin.h"
#include "interface/aci_scheme.h"
#include "interface/aci_services.h"
#include "interface/driving_indicators_standin.h"
#include "interface/fnc_menu.h"
#include "interface/keyboard_standin.h"

void interfaceStateReset() {
    aciCash = 0;
    aciStandinOptionText20 = nullptr;
    aciStandinOptionText12 = nullptr;
    aciStandinOptionValue9 = 0;
    aciViewRecord = aciViewRecordData{};
    aciPrompt.free();
    turboKeyInverted = 0;
    jumpIndicatorValue = jumpIndicatorMax = 0;
    keyboardCaptured = 0;
    aciSchemeStateReset();
    fncMenuView = nullptr;
    for (aciFont*& font : aciFntTableS) font = nullptr;
    for (aciFont*& font : aciFntTableC) font = nullptr;
}
