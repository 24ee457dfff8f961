// The top list of a game type as the server keeps it: names and values.
#include "network/net_top_list.h"

#include "lib/zurur/xreader.h"
#include "network/net_buffers.h"
#include "network/net_connection.h"
#include "network/net_players.h"
#include "network/net_protocol.h"

NetTopEntry::NetTopEntry(const char* name_, float value_) : name(name_ ? name_ : ""), value(value_) {
    if (name.size() > static_cast<size_t>(NET_NAME_MAX))
        name.resize(NET_NAME_MAX);
}

NetTopList::~NetTopList() { clear(); }

bool NetTopList::read(XReader& in) {
    in.u8();  // not read by the client
    const int n = in.u8();
    if (in.failed())
        return false;
    for (int i = 0; i < n; ++i) {
        std::string name;
        if (!net_read_name(in, name))
            return false;
        const float value = in.f32();
        if (in.failed())
            return false;
        add(new NetTopEntry(name.c_str(), value));
    }
    return true;
}

void NetTopList::query(int gameType) {
    clear();  // the caller has emptied it; rows left over would be lost otherwise
    net_send_buffer.send_code_byte(NET_TOP_LIST_QUERY, gameType, net_socket);
    net_receive_buffer.wait_reply(NET_TOP_LIST_REPLY, net_socket);
    XReader in = net_receive_buffer.body();
    read(in);
    net_receive_buffer.skip_event();
}
