// The secret order of the check-point course and the items of the special item generators, as the world's
// engines read them (drawn when the game's data are loaded: units/shuffle_letters.h).
#pragma once

#include <cstdint>

// The order of the check-point course: a permutation of 0..12, letter i of the alphabet "ABCDEFKLMNOPR"
// naming check sensor i (letter_order).
extern int32_t letterOrder[13];

// The item of a special item generator of worlds 0 and 1: its universe item type and two parameters.
struct GeneratorItem {
    int32_t type = 0;
    int32_t param1 = 0;
    int32_t param2 = 0;
};
// Indexed by world (0 or 1) x 2 + name index ("YLI1" 0, "YLI2" 1).
constexpr int GENERATOR_ITEM_COUNT = 4;
extern GeneratorItem special_generator_items[GENERATOR_ITEM_COUNT];
