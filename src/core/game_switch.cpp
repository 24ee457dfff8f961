// The game's switch requests (the game flow puts them back at the program reset).
#include "core/game_switch.h"

int32_t pendingRTOID = 0;
int32_t gameEndType = 0;
int32_t townLeaveRequest = 0;
