// Stand-in: the network player list, as far as the vehicles read it (name, status, universe vehicle, position).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ektTovrel;

// One network player record.
struct NetPlayer {
    int32_t clientId = 0;
    int32_t status = 0;          // 1: in the game, 2: gone
    std::string name;            // empty: not set
    ektTovrel* vehicle = nullptr;  // the player's universe vehicle
    int32_t x = 0, y = 0;        // the position last reported
};

extern std::vector<NetPlayer> net_player_list;

// The first player of that client number who is not gone; otherwise a new player appended at the end.
// The pointer holds until the list changes.
NetPlayer* net_player_find_or_add(int client);
