// The menus in the game's cycle: their start, step, key handling and end in menu mode and in town mode.
#pragma once

#include <cstdint>

#include "lib/zurur/xreader.h"

// Town mode: the menus run the town screens of the interface on the town's map.
extern int32_t iscreen_in_town;
// The map and the menu palette are loaded.
extern int32_t iscreen_prepared;
// What is made once per run (script, texts, option table and defaults, parameter tables, key bindings) exists.
extern int32_t iscreen_data_ready;
// Between iscreen_init and iscreen_finit.
extern int32_t iscreen_running;
// In town mode the in-game menu runs instead of the town screen.
extern int32_t iscreen_ingame_menu;
// Asked by the animation layer: leave once the running event is nearly done.
extern int32_t iscreen_leave_request;
// Asked by the animation layer's game end: the leave runs the in-game menu's quit command.
extern int32_t iscreen_game_end_request;
// The menus were left with exit code 1000: the first town entry loads the selected save slot.
extern int32_t iscreen_load_requested;
// Quants left of a town stay in a network game; -1 not started.
extern int32_t iscreen_town_countdown;
// A network game has ended: the next menu entry opens the results screen.
extern int32_t iscreen_results_pending;
// The menu entry showed the network results.
extern int32_t iscreen_results_shown;
// The menu palette ("resource/iscreen/mainmenu.pal", 256 colours of 6-bit components).
extern unsigned char iscreen_menu_palette[768];
// Counts quants up to 9 (every tenth sets the text input's cursor blink).
extern int32_t iscreen_quant_counter;

// The calls of the menus' step into subsystems that are not part of the menus; an empty entry does nothing.
struct iScreenGameCalls {
    int (*acsQuant)() = nullptr;               // one step of the in-game menu; nonzero when it ended
    void (*acsQuit)() = nullptr;               // the in-game menu's quit command (acsCommand 0)
    int (*acsEntryScreen)() = nullptr;         // the screen the in-game menu opens
    void (*setAcsEntryScreen)(int id) = nullptr;
    int (*chatIsOpen)() = nullptr;
    void (*chatKey)(int code) = nullptr;
    void (*chatMouse)(int x, int y, int button) = nullptr;
    void (*chatQuant)(int flush) = nullptr;
    void (*chatOpen)() = nullptr;
    void (*chatClose)() = nullptr;
    void (*universeQuant)() = nullptr;         // one universe step (town mode)
    void (*netQuant)() = nullptr;              // the network pump
    void (*escaveQuant)() = nullptr;           // the interface's town pass
    void (*emptyEventRing)() = nullptr;        // the interface's event ring emptied
    void (*mlKeyTrap)(int code) = nullptr;     // the animation layer's key trap
    void (*fncKeyTrap)(int code) = nullptr;    // the interface's function-menu key trap
    void (*mlFlush)() = nullptr;               // the animation layer's rectangles flushed
    void (*mlRedraw)() = nullptr;              // the animation layer redrawn
    int (*townSoundOn)() = nullptr;            // the town sound flag of the animation layer
    void (*playTownSound)() = nullptr;
    void (*closeGate)() = nullptr;             // the town's gate shutters
    void (*openGate)() = nullptr;
    void (*escaveClose)() = nullptr;           // the town's shutters for leaving
    int (*itemInHand)() = nullptr;             // the interface holds an item in hand
    int (*saveScreen)() = nullptr;             // the current location's save screen
    int (*townScreenId)(char* out, int size) = nullptr;  // the current location's screen name; 0 when none
};
extern iScreenGameCalls iscreen_game_calls;

// First entry: cursors, fonts, texts, the script; every entry: the menu map and the menu palette.
void iscreen_prepare();
// Selects and shows the start screen; the first time also the option table with its defaults, the game-parameter
// tables and the key bindings.
void iscreen_init();
// One step: 0 stay, 1 finished (the dispatcher's exit code tells how).
int iscreen_quant();
// One key or mouse code for the screens.
void iscreen_key(int code);
// Saves and frees what iscreen_init loaded for one stay.
void iscreen_finit();
// After iscreen_init on a re-entry: town redraw or the options again; the running event stops.
void iscreen_restore_state();
// Presents the frame and puts the cursor back to its start.
void iscreen_flush_screen();
void iscreen_request_leave();
// The dispatcher's exit code (0 quit, 1000 load the selected game, others start the game); 0 without a script.
int iscreen_exit_code();

// Relief font 0 and bitmap font 0 of the menus.
XLoadStatus iscreen_load_sfont();
void iscreen_free_sfont();

// The built-in texts of the menus.
enum iScreenUiText : int {
    ISCR_TXT_PASSWORD, ISCR_TXT_CHECKPOINTS, ISCR_TXT_EMPTY_SLOT, ISCR_TXT_NONE, ISCR_TXT_MECHOS_ASSEMBLED,
    ISCR_TXT_MECHOS_FRAME, ISCR_TXT_PART2, ISCR_TXT_PART1, ISCR_TXT_TOTAL_TIME, ISCR_TXT_WARES_LOST,
    ISCR_TXT_GRABBED_WARES, ISCR_TXT_WARES_IN, ISCR_TXT_WARES2, ISCR_TXT_WARES1, ISCR_TXT_MEAN_BETWEEN_KILLS,
    ISCR_TXT_MEAN_TO_DEATH, ISCR_TXT_DEATHS, ISCR_TXT_KILLS, ISCR_TXT_MB, ISCR_TXT_DISK_SPACE, ISCR_TXT_CLEAN_UP,
    ISCR_TXT_GREEN, ISCR_TXT_BLUE, ISCR_TXT_ORANGE, ISCR_TXT_YELLOW, ISCR_TXT_ALL, ISCR_TXT_LEAVE_CHAT,
    ISCR_TXT_BACKGROUND, ISCR_TXT_CLEAR_LOG, ISCR_TXT_MUTE_ALL, ISCR_TXT_COUNT
};
extern const char* iscreen_ui_texts[ISCR_TXT_COUNT];
// English texts, or Russian (code page 866) with the menu language flag set.
void iscreen_select_ui_texts();

// The defaults of the options the first start sets: the player's name, password, host, server name, proxy.
extern const char* const iscreenDefaultHostName;
extern const char* const iscreenDefaultProxyName;

// Everything above back to program start (the tests' reset).
void iscreen_game_reset();
