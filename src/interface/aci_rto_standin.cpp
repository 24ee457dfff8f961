// Stand-in: the in-game interface's location calls of the game's run-time objects and its game load (locations
// and the saved game come later).
#include "interface/aci_rto_standin.h"

#include "core/current_world.h"
#include "game/view/game_view.h"

void aciLoadGame() {}

void aciEnterLocation() {
    CurrentWorld = -1;
    interfacePaletteHold = 1;
}

void aciLeaveLocation() { interfacePaletteHold = 0; }
