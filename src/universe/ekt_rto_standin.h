// Stand-in: the dialogue set-up that the game's run-time objects call, until the dialogue is built.
#pragma once

void createDiagenDispatcher();  // the dialogue dispatcher (nothing yet)
