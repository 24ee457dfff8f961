// Stand-in: storage of the terrain-reshaping switch.
#include "world/destruction_option.h"

int32_t destructionOption = 0;
