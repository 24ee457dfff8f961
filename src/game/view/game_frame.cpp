// One game frame: pause handling, the frame draw, frame counting and the frame-rate text, the palette step.
#include <cstdio>

#include "game/flow/game_rto.h"
#include "game/view/game_view.h"
#include "interface/acs_menu.h"
#include "network/net_connect.h"
#include "network/net_statistics.h"
#include "terrain/palette_transition.h"
#include "units/action_dispatcher.h"

static int takePending() {
    const int id = pendingRTOID;
    pendingRTOID = 0;
    return id;
}

int GameQuantRTO::Quant() {
    if (pauseState >= 2 && !net_game_on) {
        if (pendingRTOID) {
            pauseState = 0;
            return takePending();
        }
        if (acsQuant()) pauseState = 0;
        return takePending();
    }
    // The frame after Escape is still drawn; the pause takes hold from the next one. A network game keeps
    // running (the interface's redraw runs the menu); the count stops rising once it has shown the pause.
    if (pauseState == 1 || (pauseState >= 2 && net_game_on && pauseState < 0x7fffffff)) ++pauseState;

    drawGameFrame();

    ++frameCount;
    const int32_t now = xt_ticks();
    if (++fpsFrames >= 50) {
        // Frames faster than the clock's resolution would divide by zero: count at least one millisecond.
        int64_t elapsed = static_cast<int64_t>(now) - fpsStart;
        if (elapsed < 1) elapsed = 1;
        std::snprintf(fpsText, sizeof fpsText, "%.1f", 50.0 / static_cast<double>(elapsed) * 1000.0);
        if (iGameMapPtr && (iGameMapPtr->flags & GAME_VIEW_DEBUG_OVERLAY) && net_game_on) {
            net_statistics_text.init();
            net_statistics(net_statistics_text);
        }
        fpsFrames = 0;
        fpsStart = now;
    }
    if (fullRedraw) {
        fullRedraw = 0;
        frameCount = 0;
        fpsStart = now;
    }
    if (!interfacePaletteHold) paletteTransitionQueue.quant(actionDispatcher.playerUnit != nullptr);
    return takePending();
}
