// The text-script front end: comment stripping over a script's text.
#include "menus/script_text.h"

#include <cstring>

#include "menus/script_file.h"

namespace {

// The offset of `what` (two bytes) at or after `from`, or size when it is not there.
size_t findPair(const char* text, size_t size, size_t from, char a, char b) {
    for (size_t i = from; i + 1 < size; ++i)
        if (text[i] == a && text[i + 1] == b)
            return i;
    return size;
}

// Every run from an opening through its closing (both included) becomes NUL bytes, line feeds kept.
void strip(char* text, size_t size, char o1, char o2, char c1, char c2) {
    size_t at = 0;
    while ((at = findPair(text, size, at, o1, o2)) < size) {
        const size_t end = findPair(text, size, at + 2, c1, c2);
        if (end >= size)
            script_error("Bad script comment");
        for (size_t i = at; i < end + 2; ++i)
            if (text[i] != '\n')
                text[i] = '\0';
        at = end + 2;
    }
}

}  // namespace

void script_strip_comments(char* text, size_t size) {
    if (!text)
        return;
    strip(text, size, '/', '/', '\r', '\n');
    strip(text, size, '/', '*', '*', '/');
}
