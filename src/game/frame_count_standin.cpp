// Stand-in: the game frame's counter and the effective dominance.
#include "game/frame_count_standin.h"

int32_t frameCount = 0;
int32_t effectiveDominance = 0;
