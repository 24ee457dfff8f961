// The numbers of the menus' 46 options (the option table is the menus', src/menus/iscreen_options.h), for the
// layers below the menus that read an option through a link.
#pragma once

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
