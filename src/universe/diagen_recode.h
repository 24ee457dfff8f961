// The dialogue's recoding of texts between its own code page (1251) and the display's (866).
#pragma once

#include <memory>

// A text handed over by the dialogue: a new copy with one owner, released when it goes out of scope.
using dgText = std::unique_ptr<char[]>;

// A new copy of the text (null for null), zero-filled two bytes past its terminator; with the dialogue language
// flag set it is recoded: from the display's code page to the dialogue's when `fromDisplay` is set, else the
// other way. Bytes below 128 never change; a byte of 128 and above that is no letter of the other page becomes
// a space.
dgText dgRecode(const char* text, int fromDisplay);
// One byte recoded in one direction (whatever the language flag).
unsigned char dgRecodeByte(unsigned char c, int fromDisplay);
