// Settings of the network game start.
#include "core/net_settings.h"

std::string netDefaultPlayerName = "Finger";
std::string netDefaultPassword = "Rezovuva";
