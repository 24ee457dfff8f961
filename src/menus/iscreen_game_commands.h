// The game commands of the menu screens ("ext_event", the in-game menu and the options' loading) and the hook
// that makes the test screens of "jump_ext_scr".
#pragma once

#include <cstdint>

#include "menus/iscreen_records.h"

// The selected save slot (0 to 8), the selected server row (0 to 4), the server port (starts at 2197).
extern int32_t iscreen_save_slot;
extern int32_t iscreen_server_row;
extern int32_t iscreen_server_port;

// Runs game command `code` (1 to 47) with its value; any other code does nothing.
void iscreen_game_command(int code, int value);
// At the first step of every command: "jump_ext_scr" to "ExtScreen00" makes that screen once, a copy of
// "Test template" (empty without one); to "ExtScreen01" it builds the coded test screen once.
void iscreen_ext_screen_hook();
// The coded test screen "ExtScreen01": its own event, "Obj00" (a picture), "Test trigger" (three texts),
// "TERRAIN_OBJECT", "Scroller object" ("Test scroller") and "AVI object" ("Test AVI"), each laid out. A picture
// that cannot be read or a font that is not loaded ends the program with its record.
iScrScreen* iscreen_build_test_screen();
// Option 41 = the machine's own address as the socket layer holds it ("0.0.0.0" before it is known).
void iscreen_show_own_address();
// Puts the handler's own state back to program start.
void iscreen_game_commands_reset();
