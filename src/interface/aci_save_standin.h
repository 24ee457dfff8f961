// Stand-in: the saved-game file's save entry, until the saved-game file is built.
#pragma once

// Writes the current game into the selected slot (nothing yet).
void aciSaveGame();
