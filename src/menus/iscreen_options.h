// The option table: the 46 numbered settings bound to the menu script's triggers, scrollers and text fields,
// their links, and the file "options.dat" that keeps them.
#pragma once

#include <cstdint>
#include <vector>

#include "lib/zurur/xreader.h"
#include "lib/zurur/xstream.h"
#include "menus/iscreen_records.h"

constexpr int iscreenOptionCount = 46;

// The option numbers, named after the script object each is bound to (and its screen where two share a name).
enum iScreenOptionId : int {
    OPTION_SOUND_TRIG = 0,             // "Sound screen": sound on (state 0) or off
    OPTION_SND_VOLUME = 1,             // the effects volume
    OPTION_SND_VOLUME_MAX = 2,         // its maximum
    OPTION_MUSIC_TRIG = 3,             // music on (state 0) or off
    OPTION_MUS_VOLUME = 4,
    OPTION_MUS_VOLUME_MAX = 5,
    OPTION_TUTORIAL_TRIG = 6,          // "Graphics screen": the tips
    OPTION_DETAIL_TRIG = 7,
    OPTION_COLOR_TRIG_2 = 8,           // "Identification screen2"
    OPTION_COLOR_TRIG = 9,             // "Identification screen": the player's colour
    OPTION_SERVER_NAME = 10,           // "Server Config screen"
    OPTION_SERVER_INFO_NAME = 11,      // "Server Info screen"
    OPTION_PASSWORD = 12,              // "Identification screen"
    OPTION_GAME_STR_0 = 13,            // "Select Game": the names of the five game types, 13 to 17
    OPTION_GAME_STR_1 = 14,
    OPTION_GAME_STR_2 = 15,
    OPTION_GAME_STR_3 = 16,
    OPTION_GAME_STR_4 = 17,
    OPTION_GAME_NAME_STR = 18,         // "Server Config screen"
    OPTION_GAME_INFO_NAME_STR = 19,    // "Server Info screen"
    OPTION_PLAYER_NAME = 20,           // "Identification screen"
    OPTION_RES_TRIG = 21,
    OPTION_HOST_NAME = 22,             // "INet Host screen"
    OPTION_IN_USE_STR = 23,
    OPTION_CLEAN_UP_STR = 24,
    OPTION_KEEP_TRIG = 25,             // keep the terrain changes
    OPTION_PANNING_TRIG = 26,
    OPTION_DESTR_TRIG = 27,
    OPTION_CONFIG_COLOR_TRIG = 28,     // "Configuration screen 2"
    OPTION_CONFIG_PLAYER_NAME = 29,    // "Configuration screen 2"
    OPTION_MECH_SND_TRIG = 30,
    OPTION_BACK_SND_TRIG = 31,
    OPTION_JOY_TYPE = 32,
    OPTION_PROXY_TRIG = 33,
    OPTION_PROXY_SERVER_NAME = 34,
    OPTION_PROXY_PORT_NUM = 35,
    OPTION_PROXY_SERVER_STR = 36,
    OPTION_PROXY_PORT_STR = 37,
    OPTION_PORT_STR = 38,              // "Port screen"
    OPTION_PLAYER_NAME_2 = 39,         // "Identification screen2"
    OPTION_PASSWORD_2 = 40,            // "Identification screen2"
    OPTION_IP_ADDR = 41,               // the machine's own address
    OPTION_CAMERA_TURN = 42,           // the camera switches, on no screen
    OPTION_CAMERA_SLOPE = 43,
    OPTION_CAMERA_SCALE = 44,
    OPTION_FULL_SCREEN_TRIG = 45,      // "Graphics screen": the window mode
};

// Option kinds and flags.
enum : int32_t { ISCR_OPT_SCROLLER = 0, ISCR_OPT_TRIGGER = 1, ISCR_OPT_STRING = 2, ISCR_OPT_S_STRING = 3 };
enum : int32_t { ISCR_OPT_NOT_SAVED = 1 };

struct iScreenOption {
    int32_t flags = 0;
    int32_t kind = 0;
    int32_t part = 0;  // 0 the main value (value, state, text), 1 the secondary one (max_value, num_state)
    // The bound record: a SCROLLER element (kind 0), a trigger (kind 1), a STRING or S_STRING element (2, 3);
    // null when the script has none of that name and kind.
    iScrListItem* target = nullptr;
    bool ownsTarget = false;         // the camera switches' own triggers
    std::vector<int> links;          // linked option numbers, in the order the links were made

    // Binds the object named `object` on the screen named `screen` when it is of the option's kind.
    iScreenOption(int kind, int part, const char* screen, const char* object);
    ~iScreenOption();
    iScreenOption(const iScreenOption&) = delete;
    iScreenOption& operator=(const iScreenOption&) = delete;
    void link(int option) { links.push_back(option); }
};

// The table, indexed by option number; null until iScreenOptionTable has run.
extern iScreenOption** iscreen_option_table;

// Builds the table once (46 entries, the links, the full-screen callback, the program's defaults) and then the
// key-binding objects. Option 45 starts from the window mode the program runs in ("-fullscreen").
void iScreenOptionTable();
// Frees the table (the program keeps it to its end; the script's release and the tests' reset call this).
void iscreen_free_option_table();

// With a screen name: the record of that name on that screen; without: the screen or global record of that name.
// Null when the screen or the name is missing.
iScrListItem* iscreen_find_object(const char* screen, const char* object);

// The value of option n: a scroller's value or maximum, a trigger's state or state count; 0 without a target or
// for a text; 1 when the table or the entry does not exist.
int iscreen_option_value(int n);
iScrListItem* iscreen_option_object(int n);
// Sets a scroller's value or a trigger's state (part 0 only), then those of its linked options.
void iscreen_option_set_value(int n, int value);
// The text of a text option of part 0 with a target, else null.
const char* iscreen_option_text(int n);
// Copies the text into a text option's element (cut to its buffer), measures and aligns it, flags its object for
// layout and redraw; then the same for its linked text options.
void iscreen_option_set_text(int n, const char* text);
// Applies the option's current value or text to it and its links again.
void iscreen_option_refresh(int n);
// Option 45's state-change callback: switches the window mode.
void iscreen_fullscreen_changed(int state);

// The option part of the file: prints "iScreenDispatcher::save_data", then int32 46 and the option records.
void iscreen_save_data(XStream& out);
// Reads the count and, only when it is 46, the option records (a record that is missing, refused or beyond the
// end keeps the option's value).
void iscreen_load_data(XReader& in);
// The whole "options.dat": the option part and the interface's turbo word. The file is made readable by its
// owner only (it holds the password options).
void iscreen_save_options();
// Reads "options.dat" when there is one, then runs the game commands 1, 3, 5, 2, 4, 5, 34, 38, 41 and 43.
void iscreen_load_options();
// The same reading over the bytes of a file (no game commands).
void iscreen_load_options_bytes(const uint8_t* data, size_t size);
