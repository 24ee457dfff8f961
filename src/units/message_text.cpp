// The shared message text buffer: bounded appends of texts and decimal numbers.
#include "units/message_text.h"

#include <cstdio>
#include <cstring>

// Collects a message piece by piece in one shared buffer; numbers are formatted first and then
// take the same bounded path as texts.
XBuffer messageText(MESSAGE_TEXT_SIZE);

void message_text_clear() { messageText.init(); }

void message_text_put(const char* text) {
    if (!text || !messageText.buf || messageText.size <= 0) return;
    int at = messageText.offset;
    // An offset outside the buffer leaves no room, so nothing is appended. At offset 1020 of 1024,
    // "12345" is cut to "123".
    if (at < 0 || at >= messageText.size) at = messageText.size - 1;
    const size_t room = static_cast<size_t>(messageText.size - 1 - at);
    const size_t n = strnlen(text, room);
    std::memcpy(messageText.buf + at, text, n);
    messageText.offset = at + static_cast<int>(n);
    messageText.buf[messageText.offset] = 0;
}

void message_text_put(int number) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", number);
    message_text_put(digits);
}

const char* message_text() { return messageText.buf ? messageText.buf : ""; }
