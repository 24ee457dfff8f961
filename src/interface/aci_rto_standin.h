// Stand-in: the in-game interface's game load of the run-time objects, until the saved game is built.
#pragma once

void aciLoadGame();          // nothing yet
