// Stand-in: the menu option values until the option table is built.
#pragma once

// The current value of menu option 0..45. Until the option table is built every option reads 0 but the screen
// mode (45), which reads the mode the game was started in ("-fullscreen"), so that mode is kept.
int iscreen_option_value(int option);
