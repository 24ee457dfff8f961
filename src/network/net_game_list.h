// The list of servers and games: asking a server for its games, searching by host name and on the local
// network, and the server on the own machine.
#pragma once

#include <cstdint>
#include <string>

#include "network/net_game_entry.h"
#include "network/net_owned_list.h"
#include "network/net_protocol.h"

class XSocket;

// Bytes of an announcement that are taken.
inline constexpr int NET_ANNOUNCEMENT_MAX = 256;

// The entries are the list's own (add, clear, firstEntry).
struct NetGameList : NetOwnedList<NetGameList, NetGameEntry> {
    std::string hostText;  // the host searched by name

    // Deletes the entries.
    ~NetGameList();

    // The entry with that address and port, or null.
    NetGameEntry* find(int32_t address, int port) const;

    // Asks one server for its games on a connection of its own; the entries added, 0 on failure.
    int query_host(int32_t ipv4, int port, const char* host, int noGames);
    // Clears the list and queries the server of that name.
    int search_inet(const char* host, int port);
    // Listens on the UDP port for 5000 ms for server announcements and queries each server once; the count.
    int search_lan(int port);
};
extern NetGameList net_game_list;

// Reads a game list reply (0xC1) as one event from the start of the received bytes and appends its games
// (unless noGames) and the entry of a new game. Returns the entries added, 0 when it is not a game list.
int net_read_game_list(const uint8_t* data, int size, NetGameList& list, int32_t ipv4, int port,
                       const char* host, int noGames);

// A server announcement: tag "WZ", int32 address, uint16 port, optional name (the rest, upper-cased).
struct NetAnnouncement {
    int32_t address = 0;
    int port = 0;
    std::string name;  // empty when the datagram has none
};
// False when the datagram is shorter than 8 bytes or lacks the tag.
bool net_read_announcement(const uint8_t* data, int size, NetAnnouncement& out);

// Looks for a server on the own machine: the number of entries found, 0 when none answered. No own
// address is fatal.
int net_find_local_server(int port);
