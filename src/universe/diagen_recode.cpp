// The dialogue's recoding of texts: Cyrillic letters, the two forms of Yo and the numero sign between code pages
// 1251 (the dialogue file) and 866 (the display's fonts).
#include "universe/diagen_recode.h"

#include <cstring>

#include "universe/diagen_model.h"

unsigned char dgRecodeByte(unsigned char c, int fromDisplay) {
    if (c < 128)
        return c;
    if (fromDisplay) {
        if (c <= 175)
            return static_cast<unsigned char>(c + 64);
        if (c >= 224 && c <= 239)
            return static_cast<unsigned char>(c + 16);
        switch (c) {
        case 241: return 184;
        case 240: return 168;
        case 252: return 185;
        default: return ' ';
        }
    }
    if (c >= 192 && c <= 239)
        return static_cast<unsigned char>(c - 64);
    if (c >= 240)
        return static_cast<unsigned char>(c - 16);
    switch (c) {
    case 184: return 241;
    case 168: return 240;
    case 185: return 252;
    default: return ' ';
    }
}

dgText dgRecode(const char* text, int fromDisplay) {
    if (!text)
        return nullptr;
    const size_t n = std::strlen(text);
    dgText copy(new char[n + 3]());
    std::memcpy(copy.get(), text, n);
    if (dgLanguage)
        for (size_t i = 0; i < n; ++i)
            copy[i] = static_cast<char>(dgRecodeByte(static_cast<unsigned char>(text[i]), fromDisplay));
    return copy;
}
