// The colour-id table: the palette range (base, shift) through which every lit polygon picks its colour.
#pragma once

#include <array>
#include <cstdint>

constexpr int COLOR_ID_COUNT = 26;

struct ColorIdEntry {
    uint8_t base;
    uint8_t shift;  // light 0..123 gives the index base + (light >> shift)
};
extern ColorIdEntry ColorIdTable[COLOR_ID_COUNT];
// The table as the program starts.
extern const std::array<ColorIdEntry, COLOR_ID_COUNT> ColorIdStartTable;

// Sets id's range so that light values 0..123 fall between first and last; an id above 25 is fatal "Bad color id".
void set_color_range(int id, int first, int last);
