// Stand-in: entering a world on the game server (nothing sent yet).
#include "game/network_world.h"

void open_world_network() {}
