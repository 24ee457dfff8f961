// Stand-in: the network player list; filled by the event parser's position updates until the client owns it.
#include "network/net_player_standin.h"

std::vector<NetPlayer> net_player_list;

NetPlayer* net_player_find_or_add(int client) {
    for (NetPlayer& p : net_player_list)
        if (p.clientId == client && p.status != 2)
            return &p;
    NetPlayer added;
    added.clientId = client;
    net_player_list.push_back(added);
    return &net_player_list.back();
}
