// The game flow's globals put back to their values at program start.
#include "game/flow/game_flow_state.h"

#include "game/flow/game_rto.h"
#include "game/flow/picture_screen.h"
#include "game/flow/rto_steps.h"

void gameFlowStateReset() {
    // The values of the definitions in game_frame.cpp and rto_main_menu.cpp.
    pendingRTOID = 0;
    gameEndType = 0;
    endTypeCopy = -1;
    gameFinishMode = 1;
    townLeaveRequest = 0;
    fadeDone = 1;
    iscreen_load_requested = 0;
    rtoInitTrace = nullptr;

    viewHalfWidth = viewHalfHeight = 0;
    imageKeyPressed = imageMousePressed = 0;
    gameFlowSteps = gameFlowDefaultSteps();
}
