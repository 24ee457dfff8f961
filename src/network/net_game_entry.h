// One server or game of the game list: where it is, its game identifier, display name and parameters.
#pragma once

#include <cstdint>
#include <string>

#include "lib/zurur/xdlist.h"
#include "network/net_game_params.h"

class XSocket;
struct NetGameList;

struct NetGameEntry : XListElement {
    std::string host;            // host name (a copy); used for connecting only when the address is 0
    int32_t address = 0;         // IPv4, first octet most significant; 0 when not given
    int32_t port = 0;
    int32_t gameId = 0;          // 0: a new game on this server
    int32_t configured = 0;      // 1 when the server already holds the game's parameters
    std::string name;            // display name, at most 50 characters
    NetGameParams params;
    NetGameList* owner = nullptr;  // the list holding the entry

    NetGameEntry() = default;
    // Stores the fields and builds the display name; not in a list.
    NetGameEntry(int32_t ipv4, int port, const char* host, int32_t gameId, const char* gameName);
    // Copies are not in a list.
    NetGameEntry(const NetGameEntry& other);
    NetGameEntry& operator=(const NetGameEntry& other);

    // The next entry, or null after the last; the previous one (the first's is the last).
    NetGameEntry* nextEntry() const { return static_cast<NetGameEntry*>(next); }
    NetGameEntry* prevEntry() const { return static_cast<NetGameEntry*>(prev); }

    // Opens a TCP connection to the entry and moves it into `target` (no handles when it failed).
    void connect(XSocket& target) const;
};

// The display name: "New Game on " for identifier 0, then the game name, else the host name, else the
// dotted address; at most 50 characters.
std::string net_game_display_name(int32_t ipv4, const char* host, int32_t gameId, const char* gameName);
// The address in dotted decimal notation, most significant octet first.
std::string net_dotted_address(int32_t ipv4);
