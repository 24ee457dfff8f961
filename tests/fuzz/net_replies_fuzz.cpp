// Fuzz target of the readers of the server's replies and notices: the first byte picks the reader (game list
// 0xC1, top list 0xC2, player list 0xCC, game data 0xCD, player notices 0xCF and 0xD1 to 0xD5), the rest is
// the body (for 0xC1 the whole received data).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "lib/zurur/xreader.h"
#include "network/net_game_data.h"
#include "network/net_game_list.h"
#include "network/net_players.h"
#include "network/net_top_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const uint8_t code = data[0];
    XReader in(data + 1, size - 1);
    switch (code) {
    case 0xC1: {
        NetGameList list;
        const int added = net_read_game_list(data + 1, static_cast<int>(size - 1), list, 0x7F000001, 2197,
                                              (size & 1) ? "host" : nullptr, static_cast<int>(size & 2));
        if (added != list.count)
            std::abort();
        for (NetGameEntry* e = list.firstEntry(); e; e = e->nextEntry())
            if (e->name.size() > 50)
                std::abort();
        list.clear();
        break;
    }
    case 0xC2: {
        NetTopList list;
        list.read(in);
        for (NetTopEntry* e = list.firstEntry(); e; e = static_cast<NetTopEntry*>(e->next))
            if (e->name.size() > 50)
                std::abort();
        list.clear();
        break;
    }
    case 0xCC:
        net_player_list.load(in);
        if (net_player_list.size() > static_cast<size_t>(NET_PLAYER_LIST_MAX))
            std::abort();
        for (const NetPlayer& p : net_player_list)
            if (p.clientId < 1 || p.clientId > 31 || p.name.size() > 50)
                std::abort();
        net_player_list.clear();
        break;
    case 0xCD: {
        std::string name;
        NetGameParams params = NetGameParams::cleared();
        if (net_read_game_data(in, name, params) && name.size() > 50)
            std::abort();
        break;
    }
    default: {
        // A run of notices of that code over one list, each read within its own part of the input.
        while (!in.atEnd()) {
            const size_t length = in.u8();
            const size_t n = length < in.remaining() ? length : in.remaining();
            XReader one(data + 1 + in.tell(), n);
            in.skip(n);
            net_player_list.update(code, one);
        }
        if (net_player_list.size() > static_cast<size_t>(NET_PLAYER_LIST_MAX))
            std::abort();
        net_player_list.clear();
        break;
    }
    }
    return 0;
}
