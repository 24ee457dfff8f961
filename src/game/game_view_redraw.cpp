// Stand-in: the game view's full-redraw request.
#include "game/game_view_redraw.h"

int fullRedraw = 1;
