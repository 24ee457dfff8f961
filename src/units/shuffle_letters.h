// The draws made when the game's data are loaded: the secret-code letters, their order, the generator items.
#pragma once

#include <cstdint>

#include "world/course_letters.h"  // letterOrder, GeneratorItem, special_generator_items

// The secret-code text: 13 letters and a terminator while the game's data are loaded (cut to 7 letters by a
// zero at position 7), else null.
extern char* shuffledLetters;

// Allocates shuffledLetters, fills letterOrder and shuffles the generator items.
void shuffle_letters();
// Frees shuffledLetters.
void free_shuffled_letters();
// The secret-code text, or null.
const char* get_letters();
