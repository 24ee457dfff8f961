// The main menu object, the game frame object's Init and the shared game-flow variables.
#include "game/flow/game_rto.h"
#include "game/flow/rto_steps.h"
#include "lib/dozuve/xgraph.h"
#include "lib/dozuve/xmouse.h"
#include "menus/iscreen_options.h"
#include "menus/iscreen_game.h"
#include "terrain/palette.h"
#include "terrain/destruction_option.h"

// The main menu is entered twice for one showing. The first Init builds the menus, and the first
// Quant then detours through the palette object, which is told to come back here. The second Init
// finds the set-up flag and only resets the keyboard buffer and shows the mouse. After that Quant
// runs the menus until they end, and their result chooses between a new game and the exit picture.
int32_t endTypeCopy = -1;
int32_t gameFinishMode = 1;
int32_t fadeDone = 1;
void (*rtoInitTrace)(int, int) = nullptr;

namespace {

// The window mode follows option 45 when the script has its switch; without one the start mode stays.
void applyScreenMode() {
    if (iscreen_option_object(OPTION_FULL_SCREEN_TRIG))
        xgrScreen.set_fullscreen(iscreen_option_value(OPTION_FULL_SCREEN_TRIG) != 0);
}

}  // namespace

void GameQuantRTO::Init(int previousId) { traceRtoInit(ID, previousId); }

void MainMenuRTO::Init(int previousId) {
    traceRtoInit(ID, previousId);
    if (!(Flags & RTO_FLAG_SET_UP)) {
        gameFlowSteps.loadingBanner(1);
        gameFlowSteps.iscreenPrepare();
        if (paletteTransform) {
            paletteTransform->set(nullptr, iscreen_menu_palette, 0, 255, &fadeDone);
            // One step is made at once, before iscreenInit; the palette object's turn comes after
            // the first Quant.
            paletteTransform->step();
        }
        gameFlowSteps.iscreenInit();
        gameFlowSteps.iscreenRestoreState();
        Flags |= RTO_FLAG_SET_UP;
        setRTONextID(RTO_PALETTE_TRANSFORM_ID, RTO_MAIN_MENU_ID);
    } else {
        gameFlowSteps.iscreenKeybufReset();
        xgrMouse.show();
    }
    applyScreenMode();
}

int MainMenuRTO::Quant() {
    gameFlowSteps.musicPlayIdle(2);
    if (!(Flags & RTO_FLAG_QUANT_RUN)) {
        Flags |= RTO_FLAG_QUANT_RUN;
        return RTO_PALETTE_TRANSFORM_ID;
    }
    if (!gameFlowSteps.iscreenQuant())
        return 0;
    // A nonzero result starts a game by the route 5, 2, 6. Zero fades the palette out and goes to
    // picture object 11.
    if (gameFlowSteps.iscreenResult()) {
        setRTONextID(RTO_LOADING1_ID, RTO_FIRST_ESCAVE_ID);
        return RTO_LOADING1_ID;
    }
    unsigned char work[PALETTE_SIZE];
    gameFlowSteps.paletteFadeOut(work, 32);
    gameFlowSteps.aciPrepareExitImage();
    return RTO_SHOW_IMAGE_ID;
}

void MainMenuRTO::Finit() {
    // The first Finit belongs to the palette detour: it only marks the next one as real, so the
    // menus survive until the player leaves them.
    if (!(Flags & RTO_FLAG_REAL_FINIT)) {
        Flags |= RTO_FLAG_REAL_FINIT;
        xgrMouse.hide();
        return;
    }
    gameFlowSteps.soundApplyOptions();
    // The options are taken over before iscreenFinit takes the menus down.
    destructionOption = iscreen_option_value(OPTION_DESTR_TRIG);
    gameFlowSteps.iscreenFinit();
    Flags &= ~(RTO_FLAG_SET_UP | RTO_FLAG_QUANT_RUN | RTO_FLAG_REAL_FINIT);
    xgrMouse.hide();
}
