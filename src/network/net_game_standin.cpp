// Stand-in: the network statistics text and the chat list read by the game frame.
#include "network/net_game_standin.h"

XBuffer net_statistics_text(10000);
ChatMessageList net_chat_list;

void net_statistics(XBuffer&) {}
void ichat_close() {}
