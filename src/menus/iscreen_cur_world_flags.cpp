// The flags word of the interface world map's entry for the current location's world, which the interface gives.
#include "menus/iscreen_cur_world_flags.h"

#include "core/music_tracks.h"
#include "menus/iscreen_interface_calls.h"

int iscreen_cur_world_flags() {
    return iscreen_interface_calls.curWorldFlags ? iscreen_interface_calls.curWorldFlags() : 0;
}

// The music's world track outside a world follows these flags.
static const bool musicWorldFlagsLinked = [] {
    musicWorldFlags = iscreen_cur_world_flags;
    return true;
}();
