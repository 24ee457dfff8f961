// The chat lines of a network game: the list the game view and the chat window read, sending a line to
// players of one's choice and taking a received line.
#pragma once

#include <cstdint>
#include <string>

#include "lib/zurur/xdlist.h"

class XReader;

// Characters a chat line's message keeps at most (the window's line holds 99 and its NUL).
inline constexpr int NET_CHAT_TEXT_MAX = 99;

// One line: the sender's name, ": " and the message; the sender's team colour (0 green, 1 orange, 2 blue,
// 3 yellow) and the clock time (ms) when it came.
struct NetChatMessage : XListElement {
    std::string text;
    int32_t colour = 0;
    int32_t time = 0;
};

// The lines, oldest first; the list owns them. `showCount` is set to 1 when a line is added (the game view
// keeps its own count of shown lines in it).
struct NetChatList : XDList {
    int32_t maximum = 15;
    int32_t showCount = 0;

    NetChatList() = default;
    NetChatList(const NetChatList&) = delete;
    NetChatList& operator=(const NetChatList&) = delete;
    ~NetChatList();

    // Appends a line of "name: text" in that colour (0 to 3; another colour counts as 0), at most
    // NET_CHAT_TEXT_MAX characters of the text; the oldest lines beyond the maximum are deleted.
    void add_line(const std::string& name, const char* text, int colour);
    // Deletes every line.
    void clear_lines();
};
extern NetChatList net_chat_list;

// The name the own lines carry (the player name of the log-in).
extern std::string net_chat_own_name;
// Called once for every received line (the game plays its beep). Nothing by default.
extern void (*netChatBeepFunction)();

// The recipient mask of a chat line: mode 0 every player but oneself; mode 1 the present players of colour
// `key` but oneself; mode 2 the one client `key` (0 when it is not 1 to 31).
int32_t net_chat_mask(int mode, int key);
// Sends the line (0x95 with the mask, the text and its NUL) and appends the own line to `list`.
void net_send_chat(NetChatList* list, const char* text, int mode, int key);
// Takes the chat notice whose body `in` reads from the sender's client byte on: a non-empty text becomes a
// line of the sender (its name and colour from the player list). False, with nothing added, when the text is
// empty or the client byte is missing.
bool net_receive_chat(XReader& in);
