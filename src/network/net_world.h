// Stand-in: the network client's world, player and close calls and the game settings read by the game flow.
#pragma once

struct NetGameParams {
    int gameType = 0;
};
extern NetGameParams net_game_params;

void net_leave_world();
void net_get_players();
void net_close();
