// Fuzz target of the received chat line (notice 0xCE): the input is the notice's body (sender byte, text),
// taken through the bounded reader with a player list whose first byte of input picks the players' colours.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "lib/zurur/xreader.h"
#include "network/net_chat.h"
#include "network/net_players.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    net_player_list.clear();
    if (size > 0) {
        NetPlayer p;
        p.clientId = data[0] & 31;
        p.name = "Sender";
        p.body[2] = data[0];
        p.body[3] = data[0];
        net_player_list.push_back(p);
    }
    XReader in(data, size);
    net_receive_chat(in);
    if (net_chat_list.count > net_chat_list.maximum)
        std::abort();
    for (const XListElement* e = net_chat_list.first; e; e = e->next) {
        const auto* m = static_cast<const NetChatMessage*>(e);
        if (m->colour < 0 || m->colour > 3 || m->text.size() > NET_NAME_MAX + 2 + NET_CHAT_TEXT_MAX)
            std::abort();
    }
    if (net_chat_list.count == net_chat_list.maximum)
        net_chat_list.clear_lines();
    net_player_list.clear();
    return 0;
}
