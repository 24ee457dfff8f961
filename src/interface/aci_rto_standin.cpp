// Stand-in: the in-game interface's location calls of the game's run-time objects and its game load (locations
// and the saved game come later).
#include "interface/aci_operations.h"
#include "interface/aci_rto_standin.h"

#include "core/current_world.h"
#include "game/view/game_view.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_events.h"
#include "universe/ekt_items.h"
#include "universe/interface_lists.h"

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
