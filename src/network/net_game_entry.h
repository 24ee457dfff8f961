// One server or game of the game list, as far as connecting to it goes.
#pragma once

#include <cstdint>

class XSocket;

struct NetGameEntry {
    const char* host = nullptr;  // used only when the address is 0
    int32_t address = 0;         // IPv4, first octet most significant; 0 when not given
    int32_t port = 0;
    int32_t gameId = 0;          // 0: a new game on this server
    int32_t configured = 0;      // 1 when the server already holds the game's parameters

    // Opens a TCP connection to the entry and moves it into `target` (no handles when it failed).
    void connect(XSocket& target) const;
};
