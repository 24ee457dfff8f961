// The town objects: the first town of a game and its exit, a town entered from the game and its exit.
#include "core/current_world.h"
#include "game/flow/game_rto.h"
#include "game/flow/rto_steps.h"

namespace {

// One menu step of a town screen: 0 while it runs, 11 when it quits, else `exitId` after giving the exit
// object its next identifier.
int townQuant(int exitId, void (*onLeave)()) {
    if (!gameFlowSteps.iscreenQuant())
        return 0;
    if (!gameFlowSteps.iscreenResult())
        return RTO_SHOW_IMAGE_ID;
    onLeave();
    return exitId;
}

// The town-exit screen: 0 while it runs, then NextID, or 4 with `leaveMode` when the player leaves the game.
int townExitQuant(BaseRTO& object, int leaveMode) {
    if (!gameFlowSteps.iscreenEscaveOutRedraw())
        return 0;
    if (!townLeaveRequest)
        return object.NextID;
    gameFinishMode = leaveMode;
    return RTO_LOADING3_ID;
}

}  // namespace

void FirstEscaveRTO::Init(int previousId) {
    traceRtoInit(ID, previousId);
    CurrentWorld = 0;
    if (iscreen_load_requested)
        gameFlowSteps.aciLoadGame();
    gameFlowSteps.ektFirstEscaveEnter(iscreen_load_requested);
    gameFlowSteps.aciEnterLocation();
    gameFlowSteps.iscreenEscaveOpen();
}

int FirstEscaveRTO::Quant() {
    return townQuant(RTO_FIRST_ESCAVE_OUT_ID, [] {
        setRTONextID(RTO_FIRST_ESCAVE_OUT_ID, RTO_LOADING2_ID);
        setRTONextID(RTO_LOADING2_ID, RTO_GAME_QUANT_ID);
    });
}

void FirstEscaveRTO::Finit() { Flags ^= RTO_FLAG_REAL_FINIT; }

void FirstEscaveOutRTO::Init(int previousId) {
    traceRtoInit(ID, previousId);
    gameFlowSteps.iscreenEscaveOutEvent();
}

int FirstEscaveOutRTO::Quant() { return townExitQuant(*this, 0); }

void FirstEscaveOutRTO::Finit() {
    gameFlowSteps.iscreenEscaveOutReset();
    gameFlowSteps.aciLeaveLocation();
}

void EscaveRTO::Init(int previousId) {
    traceRtoInit(ID, previousId);
    gameFlowSteps.ektEnterEscave();
    gameFlowSteps.aciEnterLocation();
    gameFlowSteps.iscreenEscaveOpen();
}

int EscaveRTO::Quant() {
    return townQuant(RTO_ESCAVE_OUT_ID, [] { setRTONextID(RTO_ESCAVE_OUT_ID, RTO_GAME_QUANT_ID); });
}

void EscaveRTO::Finit() { Flags ^= RTO_FLAG_REAL_FINIT; }

void EscaveOutRTO::Init(int previousId) {
    traceRtoInit(ID, previousId);
    gameFlowSteps.iscreenEscaveOutEvent();
}

int EscaveOutRTO::Quant() { return townExitQuant(*this, 2); }

void EscaveOutRTO::Finit() {
    gameFlowSteps.iscreenEscaveOutReset();
    gameFlowSteps.aciLeaveLocation();
    if (!townLeaveRequest)
        gameFlowSteps.ektEnterWorld();
}
