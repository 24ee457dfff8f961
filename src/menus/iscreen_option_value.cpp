// Stand-in: every menu option reads 0 until the option table is built, but the screen mode keeps the start mode.
#include "menus/iscreen_option_value.h"

#include "lib/dozuve/xgraph.h"

int iscreen_option_value(int option) { return option == 45 ? XGR_FullScreen : 0; }
