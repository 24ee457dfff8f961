// Fuzz target of the reader of a server announcement datagram (at most 256 bytes are taken).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "network/net_game_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int taken = size < NET_ANNOUNCEMENT_MAX ? static_cast<int>(size) : NET_ANNOUNCEMENT_MAX;
    NetAnnouncement a;
    if (net_read_announcement(data, taken, a)) {
        if (taken < 8 || a.port < 0 || a.port > 65535 || a.name.size() > 50)
            std::abort();
        for (char c : a.name)
            if (c >= 'a' && c <= 'z')
                std::abort();
    }
    return 0;
}
