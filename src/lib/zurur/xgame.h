// The game's start-up and shutdown, called by the program entry.
#pragma once

// Returns the identifier of the first run-time object (the main menu).
int gameInit();
void gameDone();
