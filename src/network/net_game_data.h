// Setting and reading the parameters of the attached game on its server.
#pragma once

#include <cstdint>
#include <string>

#include "network/net_game_params.h"

class XReader;

// The universe's copy of the network game type (field 1 of the parameters), set when they are set or read.
extern int32_t ektNetGameType;

// Reads the body of reply 0xCD: the game name (at most 50 characters kept) and the 44-byte parameters.
// False when the body is too short for them.
bool net_read_game_data(XReader& in, std::string& name, NetGameParams& params);

// Gives the server the game's name and parameters unless it holds them already. 1 when the server holds
// exactly these; 0 when it answered with others, which are then copied over `name` and `params` (or when
// an answer lacked its body). A server that does not take them is fatal.
int net_set_game_data(std::string& name, NetGameParams* params, unsigned* extra);
// Reads the server's name and parameters of a configured game; 1 on success, 0 otherwise.
int net_get_game_data(std::string& name, NetGameParams* params, unsigned* extra);
