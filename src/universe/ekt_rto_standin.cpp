// Stand-in: the dialogue set-up that the game's run-time objects call (nothing is made yet).
#include "universe/ekt_rto_standin.h"

void createDiagenDispatcher() {}
