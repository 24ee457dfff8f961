// Stand-in: the world of the current location on the world map until the menus are built.
#pragma once

// The flags of the world record of the current location (used as a world index while in a location).
int iscreen_cur_world_flags();
