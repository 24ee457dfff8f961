// The three loading objects: the start of a game, the loading of a world, and leaving the game.
#include <cstring>

#include "core/current_world.h"
#include "game/view/game_keys.h"
#include "game/flow/game_rto.h"
#include "game/view/game_view.h"
#include "game/flow/picture_screen.h"
#include "game/flow/rto_steps.h"
#include "core/sound_effects.h"
#include "interface/aci_dispatcher.h"
#include "interface/aci_start.h"
#include "lib/dozuve/xgraph.h"
#include "lib/dozuve/xmouse.h"
#include "lib/zurur/xevent.h"
#include "terrain/palette.h"
#include "terrain/world_palette.h"

// Each object does its work in Init, and its Quant only hands over the next identifier.
// LoadingRTO1 sets up the interface and the game data, LoadingRTO2 builds a world with its view,
// and LoadingRTO3 takes the game down and leads back to the main menu by way of the picture
// object. The two half sizes carry the view's dimensions from LoadingRTO1 to LoadingRTO2, so the
// first has to run before the second.
int32_t viewHalfWidth = 0, viewHalfHeight = 0;

namespace {

// First Quant stays, the second returns NextID.
int secondPassLeaves(BaseRTO& object) {
    // The flag outlives the call, and Finit clears it, so a later visit to the same object again
    // stays for one Quant.
    if (!(object.Flags & RTO_FLAG_QUANT_RUN)) {
        object.Flags |= RTO_FLAG_QUANT_RUN;
        return 0;
    }
    return object.NextID;
}

// Fades the palette entries 0..254 from `from` to black with fadeDone as done flag: one step per call of
// `pace` until the transformation has ended.
void fadeToBlack(const uint8_t* from, void (*pace)()) {
    if (!paletteTransform)
        return;
    // The transformation gets the address of fadeDone, and the loop runs only while that is
    // nonzero. It is therefore set to 1 before the loop, or the fade would be skipped.
    paletteTransform->set(from, nullptr, 0, 255, &fadeDone);
    fadeDone = 1;
    while (fadeDone) {
        // A transformation that is no longer active has ended, whatever cleared it.
        if (!paletteTransform->step())
            break;
        pace();
    }
}

void sleep10() { xtDelayFunction(10); }

// Waits for the next 1/18-second tick, then takes the pending platform events.
void nextTick() {
    // The wait ends at the next change of the tick, so it is shorter than a full tick when it
    // begins in the middle of one.
    const int t0 = paletteTick();
    while (paletteTick() == t0)
        xtDelayFunction(1);
    xt_poll_events();
}

}  // namespace

void LoadingRTO1::Init(int previousId) {
    traceRtoInit(ID, previousId);
    if (soundAvailable && !soundMuted)
        gameFlowSteps.soundGameStart();
    gameFlowSteps.uniTovrPrepare();
    gameFlowSteps.aciInit();
    viewHalfWidth = aciViewRecord.halfWidth;
    viewHalfHeight = aciViewRecord.halfHeight;
    xt_set_key_handlers(gameKeyHandler, nullptr);
    gameFlowSteps.viewSetUp();
    gameFlowSteps.loadGameData();
    uint8_t menu[PALETTE_SIZE];
    // The fade starts from the colours read back from the screen, whereas LoadingRTO3 starts from
    // CurrentPalette.
    xgrScreen.getpal(menu);
    fadeToBlack(menu, sleep10);
    gameFlowSteps.loadingBanner(1);
    gameFlowSteps.createDiagenDispatcher();
}

int LoadingRTO1::Quant() { return secondPassLeaves(*this); }

void LoadingRTO1::Finit() { Flags &= ~(RTO_FLAG_SET_UP | RTO_FLAG_QUANT_RUN | RTO_FLAG_REAL_FINIT); }

void LoadingRTO2::Init(int previousId) {
    traceRtoInit(ID, previousId);
    gameFlowSteps.ektPrepareWorld(iscreen_load_requested);
    // Cleared only after ektPrepareWorld has received it, so that the next world load does not
    // count as a resumed one.
    iscreen_load_requested = 0;
    gameFlowSteps.iscreenFlushScreen();
    gameFlowSteps.loadingBanner(1);
    gameFlowSteps.createWorldMap();
    gameFlowSteps.loadWorldSounds();
    gameFlowSteps.loadMobileLocations();
    gameFlowSteps.prepareLight();
    gameFlowSteps.prepareDeformSets();
    gameFlowSteps.loadMoleImages();
    gameFlowSteps.setUpWorldPalette();
    gameFlowSteps.createGameView(aciViewRecord.x, aciViewRecord.y, viewHalfWidth, viewHalfHeight);
    fullRedraw = 1;
    gameFlowSteps.centerMapWindow();
    gameFlowSteps.ektLoadWorld();
    gameFlowSteps.ektPlaceTovrels();
    for (int i = 0; i < 3; ++i)
        gameFlowSteps.drawFrame();
    // This only sets the fade towards FadePalette going. No step is made here, and without a done
    // flag nothing waits for its end.
    if (paletteTransform)
        paletteTransform->set(nullptr, FadePalette, 0, 255, nullptr);
}

int LoadingRTO2::Quant() { return secondPassLeaves(*this); }

void LoadingRTO2::Finit() { Flags &= ~(RTO_FLAG_SET_UP | RTO_FLAG_QUANT_RUN | RTO_FLAG_REAL_FINIT); }

void LoadingRTO3::Init(int previousId) {
    traceRtoInit(ID, previousId);
    if (auto* show = static_cast<ShowImageRTO*>(rto_get(RTO_SHOW_IMAGE_ID))) {
        show->Count = 1;
        show->Index = 0;
    }
    gameFlowSteps.musicStop();
    xgrMouse.hide();
    if (!gameFlowSteps.inTown())
        fadeToBlack(CurrentPalette, nextTick);
    gameFlowSteps.aciFreeActIntLists();
    // The mode is used before it returns to 1. The first town's exit sets 0 and a later town's
    // exit sets 2, so 1 stands for leaving by another way.
    gameFlowSteps.finishGame(gameFinishMode);
    gameFinishMode = 1;
    gameFlowSteps.soundFreeWorld();
    townLeaveRequest = 0;
    gameFlowSteps.aciFinit();
    // The route is 4 to 11 (picture), then 11 to 5 (main menu).
    NextID = RTO_SHOW_IMAGE_ID;
    setRTONextID(RTO_SHOW_IMAGE_ID, RTO_MAIN_MENU_ID);
    endTypeCopy = gameEndType;
    gameFlowSteps.aciPrepareImages();
}

// No pass is spent waiting here: the first Quant already returns the 11 set by Init.
int LoadingRTO3::Quant() { return NextID; }

void LoadingRTO3::Finit() { gameFlowSteps.soundOff(); }
