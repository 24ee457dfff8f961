// The draws made when the game's data are loaded: the secret-code letters and their order, and the item
// types of the special item generators.
#include "units/shuffle_letters.h"

#include <cstring>
#include <utility>

#include "core/game_random.h"
#include "universe/universe_state.h"

// Random draws taken at load time fix two orders: a permutation of thirteen letters, with
// letterOrder permuted alongside it, and the spread of item types over the special generators.
// shuffle_letters frees the earlier buffer first, so it can run again. Each draw advances the
// shared gameRandomState, so changing the number or order of draws changes what later users of
// that state get. The pointer from get_letters is the live buffer and dangles after the next
// shuffle or free.
char* shuffledLetters = nullptr;

namespace {

// The alphabet of the check-point course: letter i names check sensor i.
const char letterAlphabet[] = "ABCDEFKLMNOPR";

uint32_t draw() {
    gameRandomState = gameRandomStep(gameRandomState);
    return gameRandomState;
}

}  // namespace

void shuffle_letters() {
    free_shuffled_letters();
    shuffledLetters = new char[14]();
    std::memcpy(shuffledLetters, letterAlphabet, 13);
    for (int i = 0; i < 13; ++i) letterOrder[i] = i;
    for (int pass = 0; pass < 13; ++pass) {
        const int p = static_cast<int>(draw() % 13);
        const int q = static_cast<int>(draw() % 13);
        if (p == q) continue;
        std::swap(letterOrder[p], letterOrder[q]);
        std::swap(shuffledLetters[p], shuffledLetters[q]);
    }
    const char designated[3] = {'A', 'E', 'O'};
    const int targets[3] = {1, 3, 5};
    for (int k = 0; k < 3; ++k) {
        int at = 0;
        while (at < 13 && shuffledLetters[at] != designated[k]) ++at;
        // From the unshuffled alphabet, A moves from 0 to 1, E from 4 to 3 and O from 10 to 5,
        // giving BACEDOK as the seven letters kept.
        if (at >= 13 || at == targets[k]) continue;
        std::swap(shuffledLetters[at], shuffledLetters[targets[k]]);
        std::swap(letterOrder[at], letterOrder[targets[k]]);
    }
    shuffledLetters[7] = 0;
    static const int32_t startTypes[GENERATOR_ITEM_COUNT] = {43, 28, 61, 57};
    for (int i = 0; i < GENERATOR_ITEM_COUNT; ++i) special_generator_items[i].type = startTypes[i];
    for (int pass = 0; pass < 8; ++pass) {
        // Separate declarators fix the order of the draws; as arguments of one call their order
        // would be unspecified.
        const uint32_t d1 = draw(), d2 = draw(), d3 = draw(), d4 = draw();
        // Two low bits form an index from 0 to 3: d1 odd and d2 even give 2.
        const int a = static_cast<int>((d1 & 1) * 2 + (d2 & 1));
        const int b = static_cast<int>((d3 & 1) * 2 + (d4 & 1));
        std::swap(special_generator_items[a].type, special_generator_items[b].type);
    }
    for (GeneratorItem& item : special_generator_items) {
        item.param1 = 0;
        item.param2 = UniquePoponkaColour;
    }
}

const char* get_letters() { return shuffledLetters; }

void free_shuffled_letters() {
    delete[] shuffledLetters;
    shuffledLetters = nullptr;
}
