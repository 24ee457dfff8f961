// Stand-in: the menu option values until the option table is built.
#pragma once

// The current value of menu option 0..45.
int iscreen_option_value(int option);
