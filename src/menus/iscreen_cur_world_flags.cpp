// The flags word of the interface world map's entry for the current location's world, which the interface gives.
#include "menus/iscreen_cur_world_flags.h"

#include "menus/iscreen_interface_calls.h"

int iscreen_cur_world_flags() {
    return iscreen_interface_calls.curWorldFlags ? iscreen_interface_calls.curWorldFlags() : 0;
}
