// Core reaching up into the network client: must not compile.
#include "network/net_clock.h"
