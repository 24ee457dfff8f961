// The game data's globals put back to their values at program start, in one call (the test fixtures use it).
#pragma once

// The constants of "game.lst", the skip tables, the unit matrices, the bullet types, the crypt tables, the
// loading pictures (none shown), the loaded flag, the pending world open and the world flags return to what they
// are when the program starts. Tables are forgotten, not released: free_game_data releases what the game loaded,
// and a test may have pointed them at its own storage.
void gameDataStateReset();
