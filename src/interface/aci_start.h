// The interface's start and end for a game, and its dressing of the full-screen picture object: the ending
// pictures with the dialogue's final texts as text pages, their step, and the exit picture.
#pragma once

#include <cstdint>

struct aciTextPanel;
class actIntDispatcher;

// The interface language of the running game (0 English, 1 Russian), taken from the edition at every start.
extern int32_t aciLanguage;

// Starts the interface: the texts of the edition's language, the dial pictures, the interface script (the
// dispatcher), the starting cash (single play) or the flagged menus without their network entries, the world
// ids, the sfonts, the prompts and objects, the key intake, the mouse callbacks and the palette buffer.
void aciInit();
// The entries of function 6 leave the main menus (flag FM_MAIN_MENU), active or not: a network game has none.
void aciDropSinglePlayEntries(actIntDispatcher& d);
// Deletes the dispatcher, frees the cell mask and the dial pictures and clears the menus' load request.
void aciFinit();
// Frees the six lists of universe records the interface shows.
void aciFreeActIntLists();
// The text pages of the ending pictures (made on first use).
aciTextPanel* aciEndingTextPanel();
