// The in-game menu's script loader: reads a compiled acs script and builds the menu's dispatcher with its screens,
// objects, events, commands, frame sequences and resources.
#pragma once

#include <cstdint>
#include <vector>

#include "lib/zurur/xreader.h"

// The in-game menu scripts of the two languages.
extern const char* const acsScriptName;         // "resource/actint/acs_low.scb"
extern const char* const acsScriptNameRussian;  // "resource/actint/acs_low2.scb"

// The 36 words of the script by code (code 1 is the line feed, shown as "\n").
constexpr int acsKeywordCount = 36;
extern const char* const acsKeywords[acsKeywordCount];

// The keyword codes (the place of each word in acsKeywords).
enum acsKeyword : int {
    ACS_KW_CLOSE = 0,
    ACS_KW_LINE_FEED = 1,
    ACS_KW_RESOURCE = 2,
    ACS_KW_EV_COMM = 3,
    ACS_KW_EVENT = 4,
    ACS_KW_FRAME_SEQ = 5,
    ACS_KW_OBJECT = 6,
    ACS_KW_SCREEN = 7,
    ACS_KW_ID = 8,
    ACS_KW_NAME = 9,
    ACS_KW_BUILD = 10,
    ACS_KW_OFFS_X = 11,
    ACS_KW_OFFS_Y = 12,
    ACS_KW_SIZE_X = 13,
    ACS_KW_SIZE_Y = 14,
    ACS_KW_COMMAND = 15,
    ACS_KW_START_TIME = 16,
    ACS_KW_TIME = 17,
    ACS_KW_KEY = 18,
    ACS_KW_RESOURCE_ID = 19,
    ACS_KW_SEQ = 20,
    ACS_KW_X = 21,
    ACS_KW_Y = 22,
    ACS_KW_MAX_VALUE = 23,
    ACS_KW_COLORS = 24,
    ACS_KW_S_RESOURCE_ID = 25,
    ACS_KW_ACTIVE_SX = 26,
    ACS_KW_ACTIVE_SY = 27,
    ACS_KW_STRING_LEN = 28,
    ACS_KW_FONT = 29,
    ACS_KW_IFONT = 30,
    ACS_KW_SPACE = 31,
    ACS_KW_ALIGN_CENTER = 32,
    ACS_KW_COLOR = 33,
    ACS_KW_STRING = 34,
    ACS_KW_BACKGROUND = 35,
};

// The code of the keyword equal to the text, or -1; a null text fails with "Null ID pointer".
int acsKeywordIndex(const char* name, XLoadStatus* status = nullptr);

// Reads the script and makes the menu's dispatcher (aciScreenDispatcherPtr). A failure comes back as its fatal
// record (the caller writes it); no dispatcher is left then.
XLoadStatus acsLoadScript(const char* name);
// The same over the bytes of a whole ".scb" file.
XLoadStatus acsLoadScriptBytes(const char* name, std::vector<uint8_t> bytes);
// Deletes the dispatcher with everything it holds.
void acsFreeScript();
