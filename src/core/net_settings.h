// Settings of the network game start: the player name and password used when the options leave them empty.
#pragma once

#include <string>

extern std::string netDefaultPlayerName;  // "Finger"
extern std::string netDefaultPassword;    // "Rezovuva"
