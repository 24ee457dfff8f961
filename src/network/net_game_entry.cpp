// One server or game of the game list: where it is, its game identifier, display name and parameters.
#include "network/net_game_entry.h"

#include "core/edition.h"
#include "lib/socket/xsocket.h"
#include "network/net_players.h"

std::string net_dotted_address(int32_t ipv4) {
    const uint32_t a = static_cast<uint32_t>(ipv4);
    return std::to_string(a >> 24) + "." + std::to_string(a >> 16 & 255) + "." + std::to_string(a >> 8 & 255) +
           "." + std::to_string(a & 255);
}

std::string net_game_display_name(int32_t ipv4, const char* host, int32_t gameId, const char* gameName) {
    std::string text;
    if (gameId == 0)
        text = gameEdition.russian ? "\x8D\xAE\xA2\xA0\xEF \xA8\xA3\xE0\xA0 \xAD\xA0 " : "New Game on ";
    if (gameName && *gameName)
        text += gameName;
    else if (host && *host)
        text += host;
    else
        text += net_dotted_address(ipv4);
    if (text.size() > static_cast<size_t>(NET_NAME_MAX))
        text.resize(NET_NAME_MAX);
    return text;
}

NetGameEntry::NetGameEntry(int32_t ipv4, int port_, const char* host_, int32_t gameId_, const char* gameName)
    : host(host_ ? host_ : ""), address(ipv4), port(port_), gameId(gameId_),
      name(net_game_display_name(ipv4, host_, gameId_, gameName)) {}

NetGameEntry::NetGameEntry(const NetGameEntry& o)
    : XListElement(), host(o.host), address(o.address), port(o.port), gameId(o.gameId),
      configured(o.configured), name(o.name), params(o.params) {}

NetGameEntry& NetGameEntry::operator=(const NetGameEntry& o) {
    if (this != &o) {
        host = o.host;
        address = o.address;
        port = o.port;
        gameId = o.gameId;
        configured = o.configured;
        name = o.name;
        params = o.params;
    }
    return *this;
}

void NetGameEntry::connect(XSocket& target) const {
    XSocket opened;
    opened.verbose = target.verbose;
    if (address != 0)
        opened.open(address, port);
    else if (!host.empty())
        opened.open(host.c_str(), port);
    target = opened;
}
