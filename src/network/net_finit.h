// The network shutdown hook run by the game's shutdown.
#pragma once

// Does nothing: the connection is closed when a network game is left.
void net_finit();
