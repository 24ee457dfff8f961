// Stand-in: the unit creators (only a bare player's vehicle is made, so that the game frame can run).
#include "units/unit_creation_standin.h"

#include "game/current_world.h"
#include "game/view_state.h"
#include "terrain/vmap.h"
#include "units/action_dispatcher.h"
#include "units/saved_words.h"
#include "units/tovrel_unit.h"
#include "universe/world_table.h"

namespace {

TovrelUnit* placePlayer(int x, int y) {
    static TovrelUnit player;
    player.x = x & (MAP_WIDTH - 1);
    player.y = MapRows > 0 ? y & (MapRows - 1) : y;
    player.z = 0;
    actionDispatcher.set_player(&player);
    ViewState::cameraX = player.x;
    ViewState::cameraY = player.y;
    // The first placement after a world is entered loads the rows around the view.
    if (terrainLoadRequest && vMap && CurrentWorld >= 0) {
        terrainLoadRequest = 0;
        vMap->flush();
        vMap->changeWorld(CurrentWorld);
    }
    return &player;
}

}  // namespace

TovrelUnit* create_tovrel_from_spot(ektTovrel*, ektSpot* spot, int isPlayer) {
    return isPlayer && spot ? placePlayer(spot->x, spot->y) : nullptr;
}
TovrelUnit* create_tovrel_from_escave(ektTovrel*, ektEscave* escave, int isPlayer) {
    return isPlayer && escave ? placePlayer(escave->x, escave->y) : nullptr;
}
TovrelUnit* create_tovrel_from_passage(ektTovrel*, ektPassage* passage, int isPlayer) {
    return isPlayer && passage ? placePlayer(passage->x, passage->y) : nullptr;
}
TovrelUnit* create_tovrel_at_point(ektTovrel*, int x, int y, int isPlayer) {
    return isPlayer ? placePlayer(x, y) : nullptr;
}
