// Stand-in: the letter shuffle made when the game's data are loaded (letters kept in their plain order).
#include "units/shuffle_letters.h"

#include <cstring>

#include "units/saved_words.h"
#include "world/item_generator_tables.h"

void shuffle_letters() {
    free_shuffled_letters();
    shuffledLetters = new char[14];
    std::memcpy(shuffledLetters, "ABCDEFKLMNOPR", 14);
    for (int i = 0; i < 13; ++i) letterOrder[i] = i;
    static const int32_t tableOne[4] = {43, 28, 61, 57};
    for (int i = 0; i < 4; ++i) ItemGeneratorTables[0][i] = tableOne[i];
}

void free_shuffled_letters() {
    delete[] shuffledLetters;
    shuffledLetters = nullptr;
}
