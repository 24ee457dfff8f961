// The interface reaching up into the game's flow: must not compile.
#include "game/flow/game_rto.h"
