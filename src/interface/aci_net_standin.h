// Stand-in: the interface's option texts and world-map calls used by the game's network start.
#pragma once

// The texts of option 20 (player name) and 12 (password), null when empty; the value of option 9.
const char* aciOptionText20();
const char* aciOptionText12();
int aciOptionValue9();
// Marks the link between two worlds on the world map; rebuilds the worlds menu.
void aciOpenWorldLink(int a, int b);
void aciPrepareWorldsMenu();

// What the stand-in answers.
extern const char* aciStandinOptionText20;
extern const char* aciStandinOptionText12;
extern int aciStandinOptionValue9;
