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

// The code of the keyword equal to the text, or -1; a null text fails with "Null ID pointer".
int acsKeywordIndex(const char* name, XLoadStatus* status = nullptr);

// Reads the script and makes the menu's dispatcher (aciScreenDispatcherPtr). A failure comes back as its fatal
// record (the caller writes it); no dispatcher is left then.
XLoadStatus acsLoadScript(const char* name);
// The same over the bytes of a whole ".scb" file.
XLoadStatus acsLoadScriptBytes(const char* name, std::vector<uint8_t> bytes);
// Deletes the dispatcher with everything it holds.
void acsFreeScript();
