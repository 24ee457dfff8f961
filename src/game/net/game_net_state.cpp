// The network game's routing and start globals put back to their values at program start.
#include "game/net/game_net_state.h"

#include "game/net/net_routing.h"
#include "game/net/net_start.h"
#include "world/glory_place.h"

void gameNetStateReset() {
    netWorldEntryStatus = 0;
    free_glory_places();
    gloryPlaceIndex = 0;
    gloryRandomState = 0;
    netRouteObserver = nullptr;
    netGameEndCountdown = -1;
}
