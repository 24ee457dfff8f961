// The game's switch requests: the identifiers of its run-time objects and the shared values through which any part
// of the game asks the game flow to switch (leave the game, enter a town, show the exit picture) and says why.
#pragma once

#include <cstdint>

enum RTOID : int {
    RTO_GAME_QUANT_ID = 1,
    RTO_LOADING1_ID = 2,
    RTO_LOADING2_ID = 3,
    RTO_LOADING3_ID = 4,
    RTO_MAIN_MENU_ID = 5,
    RTO_FIRST_ESCAVE_ID = 6,
    RTO_FIRST_ESCAVE_OUT_ID = 7,
    RTO_ESCAVE_ID = 8,
    RTO_ESCAVE_OUT_ID = 9,
    RTO_PALETTE_TRANSFORM_ID = 10,
    RTO_SHOW_IMAGE_ID = 11,
};

// 0, or the identifier the game frame switches to at the end of the current frame: RTO_LOADING3_ID to leave the
// game (the vehicles, the universe, the interface), RTO_ESCAVE_ID to enter a town (the universe) or
// RTO_SHOW_IMAGE_ID to quit to the exit picture (the interface only).
extern int32_t pendingRTOID;
// Why the game is being left, set together with pendingRTOID = RTO_LOADING3_ID.
extern int32_t gameEndType;
// 1 when the player has chosen to leave the game from a town.
extern int32_t townLeaveRequest;
