// The menus' options the vehicles read (the tips switch, the camera switches, the player's colour): through a link
// the menus set as the program starts, so that the vehicles never include the menus.
#pragma once

#include "core/option_ids.h"

// The value of option n (menus/iscreen_options.h: iscreen_option_value), set by the menus; a link to code, not
// state: the program reset leaves it.
extern int (*unitsOptionLink)(int n);

// The value of option n; 1 while the menus have set no link, as the menus answer before their table exists.
inline int unitsOptionValue(int n) { return unitsOptionLink ? unitsOptionLink(n) : 1; }
