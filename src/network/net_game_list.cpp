// The list of servers and games: asking a server for its games, searching by host name and on the local
// network, and the server on the own machine.
#include "network/net_game_list.h"

#include <set>
#include <utility>
#include <vector>

#include "lib/socket/xsocket.h"
#include "lib/zurur/xerrh.h"
#include "lib/zurur/xreader.h"
#include "network/net_clock.h"
#include "network/net_connection.h"
#include "network/net_players.h"
#include "network/net_protocol.h"

NetGameList net_game_list;

namespace {

constexpr int QUERY_BUFFER = 10000;
constexpr int QUERY_WAIT_MS = 120000;
constexpr int LAN_LISTEN_MS = 5000;

}  // namespace

NetGameList::~NetGameList() { clear(); }

NetGameEntry* NetGameList::find(int32_t address, int port) const {
    for (NetGameEntry* e = firstEntry(); e; e = e->nextEntry())
        if (e->address == address && e->port == port)
            return e;
    return nullptr;
}

int net_read_game_list(const uint8_t* data, int size, NetGameList& list, int32_t ipv4, int port,
                       const char* host, int noGames) {
    XReader in(data, size > 0 ? static_cast<size_t>(size) : 0);
    const size_t eventSize = in.u16();
    const int code = in.u8();
    const int n = in.u8();
    if (in.failed() || code != NET_GAMES_REPLY)
        return 0;
    // The games are read within the event (its size counts the code and the count) and within what arrived;
    // a size too small for the code and the count leaves no games.
    const size_t body = eventSize > 2 ? eventSize - 2 : 0;
    const size_t within = body < in.remaining() ? body : in.remaining();
    XReader games(in.span(within), within);
    int added = 0;
    if (!noGames)
        for (int i = 0; i < n; ++i) {
            const int32_t id = games.s32();
            std::string name;
            if (!net_read_name(games, name) || games.failed())
                break;  // a game cut off by the end of the data is not taken, nor any after it
            list.add(new NetGameEntry(ipv4, port, host, id, name.c_str()));
            ++added;
        }
    list.add(new NetGameEntry(ipv4, port, host, 0, nullptr));
    return added + 1;
}

int NetGameList::query_host(int32_t ipv4, int port, const char* host, int noGames) {
    XSocket socket;
    socket.verbose = 0;
    if (ipv4 != 0)
        socket.open(ipv4, port);
    else if (host && *host)
        socket.open(host, port);
    else
        return 0;
    if (!socket.tcpSocket || !net_greeting(socket))
        return 0;
    std::vector<uint8_t> buffer(QUERY_BUFFER);
    const uint8_t query[3] = {1, 0, NET_GAMES_QUERY};
    if (socket.send(query, 3) == 0)
        return 0;
    const int deadline = net_clock_ms() + QUERY_WAIT_MS;
    int received = 0;
    while (received <= 0 && net_clock_ms() - deadline < 0)
        received = socket.receive(buffer.data(), QUERY_BUFFER);
    if (received <= 0)
        return 0;
    return net_read_game_list(buffer.data(), received, *this, ipv4, port, host, noGames);
}

int NetGameList::search_inet(const char* host, int port) {
    clear();
    hostText = host ? host : "";
    return query_host(0, port, hostText.c_str(), 0);
}

bool net_read_announcement(const uint8_t* data, int size, NetAnnouncement& out) {
    XReader in(data, size > 0 ? static_cast<size_t>(size) : 0);
    const uint8_t* tag = in.span(2);
    if (!tag || tag[0] != 'W' || tag[1] != 'Z')
        return false;
    out.address = in.s32();
    out.port = in.u16();
    if (in.failed())
        return false;
    out.name.clear();
    while (!in.atEnd() && out.name.size() < static_cast<size_t>(NET_NAME_MAX)) {
        char c = static_cast<char>(in.u8());
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        out.name += c;
    }
    return true;
}

int NetGameList::search_lan(int port) {
    XSocket socket;
    socket.verbose = 0;
    socket.open_udp(port);
    clear();
    std::set<std::pair<int32_t, int>> asked;
    uint8_t datagram[NET_ANNOUNCEMENT_MAX];
    const int deadline = net_clock_ms() + LAN_LISTEN_MS;
    while (net_clock_ms() - deadline < 0) {
        const int n = socket.receive_packet(datagram, NET_ANNOUNCEMENT_MAX);
        NetAnnouncement a;
        if (n <= 0 || !socket.packet || !net_read_announcement(datagram, n, a))
            continue;
        // The server is asked at the address the datagram came from; what it announces may be an address
        // the searcher cannot reach.
        const int32_t source = static_cast<int32_t>(SDLNet_Read32(&socket.packet->address.host));
        if (find(source, a.port) || !asked.insert({source, a.port}).second)
            continue;
        query_host(source, a.port, a.name.empty() ? nullptr : a.name.c_str(), 0);
    }
    socket.close();
    return count;
}

int net_find_local_server(int port) {
    if (XSocketOwnAddress.host == 0)
        xtErrorLog.abort("You have an incompatible network configuration. Please consult Readme.txt on how to "
                         "configure your network for Tovrels multiplayer.");
    net_game_list.clear();
    const int32_t own = static_cast<int32_t>(SDLNet_Read32(&XSocketOwnAddress.host));
    return net_game_list.query_host(own, port, nullptr, 1) ? net_game_list.count : 0;
}
