// The draws made when the game's data are loaded: the secret-code letters, their order, the generator items.
#pragma once

// Allocates shuffledLetters, fills letterOrder and sets up the item generator tables.
void shuffle_letters();
// Frees shuffledLetters.
void free_shuffled_letters();
