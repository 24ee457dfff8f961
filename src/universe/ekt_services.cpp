// Stand-in: the universe's values and calls that the game data and the world life cycle use.
#include "universe/ekt_services.h"

int32_t effectiveLuck = 0, effectiveDominance = 0;
int32_t dialogueCounter = 0;
