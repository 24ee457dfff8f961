// Stand-in: the terrain-reshaping switch (menu option "DestrTrig"), copied when the main menu closes.
#pragma once

#include <cstdint>

// Not 0: the map processes press the terrain under the player's vehicle every frame.
extern int32_t destructionOption;
// The same variable under the name the map processes use.
inline int32_t& terrainReshapeOn = destructionOption;
