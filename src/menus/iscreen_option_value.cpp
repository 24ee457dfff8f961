// Stand-in: every menu option reads 0 until the option table is built.
#include "menus/iscreen_option_value.h"

int iscreen_option_value(int) { return 0; }
