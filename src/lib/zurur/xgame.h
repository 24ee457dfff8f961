// The game's start-up and shutdown, called by the program entry.
#pragma once

// Returns the identifier of the first run-time object (-1: nothing to run).
int gameInit();
void gameDone();
