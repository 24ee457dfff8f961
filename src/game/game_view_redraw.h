// Stand-in: the game view's full-redraw request.
#pragma once

// 1 asks the game view for a full redraw on its next frame.
extern int fullRedraw;
