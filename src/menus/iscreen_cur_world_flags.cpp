// Stand-in: the current location's world record reads 0 until the menus are built.
#include "menus/iscreen_cur_world_flags.h"

int iscreen_cur_world_flags() { return 0; }
