// Stand-in: storage of the looping-sound request bits.
#include "game/loop_request.h"

int32_t loopRequest = 0;
