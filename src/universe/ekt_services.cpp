// Stand-in: the dialogue counter that the objects save block keeps.
#include "universe/ekt_services.h"

int32_t dialogueCounter = 0;
