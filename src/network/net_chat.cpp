// The chat lines of a network game: sending, receiving and keeping the last ones.
#include "network/net_chat.h"

#include <cstring>

#include "core/net_settings.h"
#include "lib/zurur/xreader.h"
#include "network/net_buffers.h"
#include "lib/zurur/xrto.h"
#include "network/net_clock.h"
#include "network/net_connection.h"
#include "network/net_players.h"
#include "network/net_protocol.h"

// Turns chat text into event traffic and display lines, in both directions. A sent line goes out
// with a recipient bit mask and is then added locally to the list the caller passes. A received
// line is read through a bounded reader, matched to its player entry for name and colour, and
// added to the shared list. Both paths end in add_line, which caps text length and line count.
NetChatList net_chat_list;
std::string net_chat_own_name;
void (*netChatBeepFunction)() = nullptr;

NetChatList::~NetChatList() { clear_lines(); }

void NetChatList::add_line(const std::string& name, const char* text, int colour) {
    auto* m = new NetChatMessage;
    m->text = name;
    m->text += ": ";
    m->text.append(text, strnlen(text, NET_CHAT_TEXT_MAX));
    m->colour = colour >= 0 && colour < 4 ? colour : 0;
    m->time = xt_ticks();
    append(m);
    // With the default maximum of 15, the sixteenth line pushes out the first; testing first also
    // ends the loop on an empty list.
    while (count > maximum && first) {
        XListElement* oldest = first;
        remove(oldest);
        delete oldest;
    }
    showCount = 1;
}

void NetChatList::clear_lines() {
    while (first) {
        XListElement* e = first;
        remove(e);
        delete e;
    }
    init();
}

int32_t net_chat_mask(int mode, int key) {
    // Client n owns bit n - 1, so client 3 gives own = 4 and mode 0 returns 0xFFFFFFFB. An id
    // outside 1 to 31 leaves own at 0, and nobody is excluded.
    const bool ownValid = net_client_id >= 1 && net_client_id <= 31;
    const int32_t own = ownValid ? static_cast<int32_t>(1u << (net_client_id - 1)) : 0;
    switch (mode) {
    case 0: return ~own;
    case 1: return net_player_list.colour_mask(key) & ~own;
    case 2: return key >= 1 && key <= 31 ? static_cast<int32_t>(1u << (key - 1)) : 0;
    default: return 0;
    }
}

void net_send_chat(NetChatList* list, const char* text, int mode, int key) {
    net_send_buffer.begin_event(NET_CHAT);
    net_send_buffer.put32(net_chat_mask(mode, key));
    net_send_buffer.write(text, static_cast<unsigned>(std::strlen(text)) + 1, 1);
    net_send_buffer.end_event();
    net_send_buffer.send(net_socket);
    const std::string& name = net_chat_own_name.empty() ? netDefaultPlayerName : net_chat_own_name;
    if (list)
        list->add_line(name, text, net_own_body.colour());
}

bool net_receive_chat(XReader& in) {
    const int client = in.u8();
    if (in.failed())
        return false;
    // The text runs to its NUL, or to the end of the event's body when a peer left the NUL out.
    char text[NET_CHAT_TEXT_MAX + 1];
    int n = 0;
    while (!in.atEnd()) {
        const uint8_t c = in.u8();
        if (c == 0)
            break;
        // Characters past the 99th are still read but dropped, keeping room for the NUL.
        if (n < NET_CHAT_TEXT_MAX)
            text[n++] = static_cast<char>(c);
    }
    text[n] = 0;
    if (n == 0)
        return false;
    // A client byte outside 1 to 31 names nobody: the line comes without a name, in colour 0.
    const NetPlayer* sender = client >= 1 && client <= 31 ? net_player_list.find_or_add(client) : nullptr;
    net_chat_list.add_line(sender ? sender->name : std::string(), text, sender ? sender->body.colour() : 0);
    if (netChatBeepFunction)
        netChatBeepFunction();
    return true;
}
