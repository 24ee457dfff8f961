// The start-up state of the screen library's settings.
#include "lib/dozuve/xgr_state.h"

#include "lib/dozuve/xfont.h"
#include "lib/dozuve/xgraph.h"
#include "lib/dozuve/xmouse.h"

void xgrStateReset() {
    XGR_ResetFonts();
    xgrPromptOutput = XGR_OutText;
    xgrPromptTextWidth = XGR_TextWidth;
    xgrPromptTextHeight = XGR_TextHeight;
    XGR_FullScreen = 0;
    xgrWindowDirectOn = true;
    xgrMouse.reset();
    // The base library's reset took the present hook away; an open screen keeps presenting, with its own size and
    // its whole frame as the clip.
    xgrScreenPresentReset();
    xgrScreenSizeReset();
}
