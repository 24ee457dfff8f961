// Settings of the network game start.
#include "core/net_settings.h"

std::string netDefaultPlayerName = "Dxbxga";
std::string netDefaultPassword = "Rezovuva";
