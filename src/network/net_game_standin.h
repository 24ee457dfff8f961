// Stand-in: the network statistics text and the chat list read by the game frame.
#pragma once

#include <cstdint>
#include <string>

#include "lib/zurur/xbuffer.h"
#include "lib/zurur/xdlist.h"

// The network statistics text and its writer (writes nothing yet).
extern XBuffer net_statistics_text;
void net_statistics(XBuffer& out);
// Closes the chat window (there is none yet).
void ichat_close();

// One chat line: its text, kind (0 to 3) and tick time stamp.
struct ChatMessage : XListElement {
    std::string text;
    int32_t kind = 0;
    int32_t time = 0;
};
// The chat's lines, newest last, with the show flag the chat sets when a line is added.
struct ChatMessageList : XDList {
    int32_t showFlag = 0;
};
extern ChatMessageList net_chat_list;
