// Parsing of a number from text with the C library's rules, shared by XBuffer and XStream scans.
#pragma once

#include <cerrno>
#include <cstdlib>
#include <type_traits>

// Parses like strtol/strtoul/strtod with base 0; returns how many characters formed the number (0: none).
template <class T> inline int xtParseNumber(const char* text, T& value) {
    char* end = nullptr;
    errno = 0;
    if constexpr (std::is_same_v<T, float>) {
        float v = std::strtof(text, &end);  // out of range: the library's own infinity, never a bad cast
        if (end != text)
            value = v;
    } else if constexpr (std::is_same_v<T, double>) {
        double v = std::strtod(text, &end);
        if (end != text)
            value = v;
    } else if constexpr (std::is_floating_point_v<T>) {
        long double v = std::strtold(text, &end);
        if (end != text)
            value = v;
    } else if constexpr (std::is_signed_v<T>) {
        long v = std::strtol(text, &end, 0);
        if (end != text)
            value = static_cast<T>(v);
    } else {
        unsigned long v = std::strtoul(text, &end, 0);
        if (end != text)
            value = static_cast<T>(v);
    }
    return static_cast<int>(end - text);
}
