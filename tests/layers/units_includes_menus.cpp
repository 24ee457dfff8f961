// The vehicles reaching up into the menus' option table: must not compile.
#include "menus/iscreen_options.h"
