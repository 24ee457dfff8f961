// Stand-in: the town screens' sounds and button locks that the animation layer's commands use.
#pragma once

// Plays the town sound of that code (silent yet).
void iscreen_play_ml_sound(int code);
// Lock and unlock the town screen objects "Button04" and "Button01" (nothing yet).
void iscreen_lock_button04();
void iscreen_unlock_button04();
void iscreen_lock_button01();
void iscreen_unlock_button01();
