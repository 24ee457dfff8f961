// Stand-in: the network player list, as far as the vehicles read it (name, status and universe vehicle).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ektTovrel;

// One network player record.
struct NetPlayer {
    int32_t clientId = 0;
    int32_t status = 0;          // 1: in the game
    std::string name;            // empty: not set
    ektTovrel* vehicle = nullptr;  // the player's universe vehicle
};

extern std::vector<NetPlayer> net_player_list;
