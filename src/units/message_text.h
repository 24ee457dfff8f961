// The message text buffer that the race line, the network prompts, the on-screen prompts, the compass and the item
// messages share: 1024 bytes, cleared, then appended to; whatever would pass its end is cut.
#pragma once

#include "lib/zurur/xbuffer.h"

constexpr int MESSAGE_TEXT_SIZE = 1024;

// The buffer itself (radix 10, 8 digits), built at program start.
extern XBuffer messageText;

// Offset 0 and an empty text.
void message_text_clear();
// Appends the text, or as much of it as fits before the last byte (always terminated).
void message_text_put(const char* text);
// Appends the number in decimal, cut like a text.
void message_text_put(int number);
// The text from the buffer's start.
const char* message_text();
