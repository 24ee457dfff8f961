// Stand-in: entering a world on the game server.
#pragma once

void open_world_network();
