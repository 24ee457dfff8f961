// The flags word of the interface world map's entry for the current location's world, which the interface gives.
#include "menus/iscreen_cur_world_flags.h"

#include "menus/iscreen_game.h"

int iscreen_cur_world_flags() {
    return iscreen_game_calls.curWorldFlags ? iscreen_game_calls.curWorldFlags() : 0;
}
