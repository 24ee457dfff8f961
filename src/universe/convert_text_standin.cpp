// Stand-in: the dialogue's text conversion (a plain copy).
#include "universe/convert_text_standin.h"

#include <cstring>

char* convertText(const char* text, int /*mode*/) {
    const size_t n = text ? std::strlen(text) : 0;
    char* out = new char[n + 2]();
    if (n)
        std::memcpy(out, text, n);
    return out;
}
