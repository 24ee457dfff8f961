// Stand-in: the town screens' sounds and button locks (they do nothing yet).
#include "menus/iscreen_town_standin.h"

void iscreen_play_ml_sound(int) {}
void iscreen_lock_button04() {}
void iscreen_unlock_button04() {}
void iscreen_lock_button01() {}
void iscreen_unlock_button01() {}
