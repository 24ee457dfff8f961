// The flags word of the interface world map's entry for the current location's world.
#pragma once

// The flags of the world map's entry of the current location's world; 0 without an interface, a current
// location, a world map or such an entry.
int iscreen_cur_world_flags();
