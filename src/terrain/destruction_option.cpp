// The menus' terrain-destruction switch as the map processes read it.
#include "terrain/destruction_option.h"

int32_t destructionOption = 0;
