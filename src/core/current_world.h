// Index of the world the player is in.
#pragma once

// 0 to 9, -1 while the player is in a location.
extern int CurrentWorld;
