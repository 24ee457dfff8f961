// The player's cash: the shop, the dialogue, the universe's prizes and fees and the network game change it.
#include "universe/player_cash.h"

int32_t aciCash = 0;
