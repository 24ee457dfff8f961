// The player's cash: the shop, the dialogue, the universe's prizes and fees and the network game change it.
#pragma once

#include <cstdint>

// The player's cash (the dialogue calls it BEEBS); 0 at program start.
extern int32_t aciCash;
