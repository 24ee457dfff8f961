// The menus' terrain-destruction switch as the map processes read it.
#pragma once

#include <cstdint>

// Menu option 27 ("DestrTrig"), copied when the main menu closes.
extern int32_t destructionOption;
// The same variable under the name the map processes use.
inline int32_t& terrainReshapeOn = destructionOption;
