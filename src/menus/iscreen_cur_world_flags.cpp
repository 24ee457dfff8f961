// The flags word of the interface world map's entry for the current location's world.
#include "menus/iscreen_cur_world_flags.h"

#include "core/music_tracks.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_location.h"
#include "interface/aci_world_map.h"

int iscreen_cur_world_flags() {
    const actIntDispatcher* d = aciCurrentDispatcher;
    if (!d || !d->curLocation || !d->worldMap) return 0;
    const int world = d->curLocation->world;
    if (world < 0 || world >= ACI_WORLD_MAX || !d->worldMap->byIndex[world]) return 0;
    return d->worldMap->byIndex[world]->flags;
}

// The music's world track outside a world follows these flags.
static const bool musicWorldFlagsLinked = [] {
    musicWorldFlags = iscreen_cur_world_flags;
    return true;
}();
