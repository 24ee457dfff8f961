// The game commands of the menu screens ("ext_event", the in-game menu and the options' loading) and the hook
// that makes the test screens of "jump_ext_scr".
#pragma once

#include <cstdint>

#include "menus/iscreen_records.h"

// The selected save slot (0 to 8), the selected server row (0 to 4), the server port (starts at 2197).
extern int32_t iscreen_save_slot;
extern int32_t iscreen_server_row;
extern int32_t iscreen_server_port;

// The game commands ("ext_event" of the menu script, the in-game menu and the options' loading).
enum iScreenGameCommand : int {
    ISCR_GAME_SOUND_SWITCH = 1,
    ISCR_GAME_EFFECTS_VOLUME = 2,
    ISCR_GAME_MUSIC_SWITCH = 3,
    ISCR_GAME_MUSIC_VOLUME = 4,
    ISCR_GAME_TIPS = 5,
    ISCR_GAME_FILL_SAVE_SLOTS = 6,
    ISCR_GAME_SELECT_SAVE_SLOT = 7,
    ISCR_GAME_LINE_ONE = 8,
    ISCR_GAME_SHOW_LAN_LIST = 9,
    ISCR_GAME_SEARCH_LAN = 10,
    ISCR_GAME_LAN_PREVIOUS_PAGE = 11,
    ISCR_GAME_LAN_NEXT_PAGE = 12,
    ISCR_GAME_SELECT_SERVER = 13,
    ISCR_GAME_CONNECT = 14,
    ISCR_GAME_READ_GAME_PARAMETERS = 15,
    ISCR_GAME_OPEN_INGAME_MENU = 16,
    ISCR_GAME_BIND_KEY = 17,
    ISCR_GAME_RESET_KEY_BINDINGS = 18,
    ISCR_GAME_REFRESH_OPTION = 19,
    ISCR_GAME_SELECT_GAME_TYPE = 22,
    ISCR_GAME_SEND_GAME_PARAMETERS = 23,
    ISCR_GAME_GAME_TYPE_AS_LINE = 24,
    ISCR_GAME_OPEN_CHAT = 25,
    ISCR_GAME_CLOSE_CHAT = 26,
    ISCR_GAME_LOCK_PARAMETERS = 27,
    ISCR_GAME_UNLOCK_PARAMETERS = 28,
    ISCR_GAME_SHOW_INTERNET_LIST = 29,
    ISCR_GAME_SEARCH_INTERNET = 30,
    ISCR_GAME_INTERNET_PREVIOUS_PAGE = 31,
    ISCR_GAME_INTERNET_NEXT_PAGE = 32,
    ISCR_GAME_DISCONNECT = 33,
    ISCR_GAME_DISK_SPACE = 34,
    ISCR_GAME_CLEAN_UP = 35,
    ISCR_GAME_PLAYER_RESULTS = 36,
    ISCR_GAME_LOCAL_SERVER = 37,
    ISCR_GAME_JOYSTICK_SETTINGS = 38,
    ISCR_GAME_JOYSTICK_OPTION = 39,
    ISCR_GAME_CLEAR_KEY = 40,
    ISCR_GAME_PROXY_FIELDS = 41,
    ISCR_GAME_HALL_OF_FAME = 42,
    ISCR_GAME_PORT_FROM_TEXT = 43,
    ISCR_GAME_DEFAULT_PORT = 44,
    ISCR_GAME_RESULTS_TABLE = 45,
    ISCR_GAME_RESULTS_LINE = 46,
    ISCR_GAME_OWN_ADDRESS = 47,
};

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
