// Interim saved-game file, until the interface's saved-game file replaces it: the universe block, the cash and
// the six interface lists of the universe's records, then the objects block.
#pragma once

#include "lib/zurur/xreader.h"

// Writes the current game (the Gamer in a town, or on the map with its cargo already given back) to `path`;
// false when the file cannot be written. The universe's current world is the Gamer's while the block is written.
bool interimSaveGame(const char* path);
// Reads a file written by interimSaveGame into the game; the first failure comes back as a status (a file that
// cannot be read: "CREATE/OPEN FAILURE" with its name).
XLoadStatus interimLoadGame(const char* path);
