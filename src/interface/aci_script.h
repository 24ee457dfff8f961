// The interface script loader: reads a compiled interface script and builds the dispatcher and every element of
// the driving panel and the town screens from it.
#pragma once

#include <cstdint>
#include <vector>

#include "lib/zurur/xreader.h"

// The interface scripts of the two languages.
extern const char* const aciScriptName;         // "resource/actint/aci_hi.scb"
extern const char* const aciScriptNameRussian;  // "resource/actint/aci_hi2.scb"

// The 155 words of the interface script by code (code 1 is the line feed, shown as "\n").
constexpr int aciScriptKeywordCount = 155;
extern const char* const aciScriptKeywords[aciScriptKeywordCount];

// The code of the keyword equal to the text, or -1; a null text fails with "Null ID pointer".
int aciFindKeyword(const char* text, XLoadStatus* status = nullptr);

// Reads the script and makes the dispatcher (aciCurrentDispatcher) with every element. A failure comes back as its
// fatal record (the caller writes it); no dispatcher is left then.
XLoadStatus aciLoadScript(const char* name);
// The same over the bytes of a whole ".scb" file (`name` is the subject of a failure of the file form).
XLoadStatus aciLoadScriptBytes(const char* name, std::vector<uint8_t> bytes);
// Deletes the dispatcher (and with it every element and the colour schemes).
void aciFreeScript();
