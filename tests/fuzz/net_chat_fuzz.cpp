// Fuzz target of the received chat line (notice 0xCE): the input is the notice's body (sender byte, text),
// taken through the bounded reader with a player list whose first byte of input picks the players' colours.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "lib/zurur/xreader.h"
#include "network/net_chat.h"
#include "network/net_players.h"
#include "network/network_state.h"

namespace {

// Every input starts and ends with no chat line and no player: the lines of one input never meet the next, and
// an input frees all it allocates (so the fuzzer keeps checking each one for leaks).
void resetChat() {
    networkStateReset();
    net_chat_list.clear_lines();
    net_chat_list.maximum = 15;
    net_chat_list.showCount = 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    resetChat();
    if (size > 0) {
        NetPlayer p;
        p.clientId = data[0] & 31;
        p.name = "Sender";
        p.body[2] = data[0];
        p.body[3] = data[0];
        net_player_list.push_back(p);
    }
    XReader in(data, size);
    const bool added = net_receive_chat(in);
    // One notice adds one line at most, and only when it says so.
    if (net_chat_list.count != (added ? 1 : 0))
        std::abort();
    for (const XListElement* e = net_chat_list.first; e; e = e->next) {
        const auto* m = static_cast<const NetChatMessage*>(e);
        if (m->colour < 0 || m->colour > 3 || m->text.size() > NET_NAME_MAX + 2 + NET_CHAT_TEXT_MAX)
            std::abort();
    }
    resetChat();
    return 0;
}
