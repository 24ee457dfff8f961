// Stand-in: the network client's values read by the game frame (replaced by the network client's own code).
#include "network/net_game_standin.h"

int32_t net_time_shift = 0;
NetGameParams net_game_params;
int32_t net_game_extra = 0;
XBuffer net_statistics_text(10000);
ChatMessageList net_chat_list;

void net_statistics(XBuffer&) {}
