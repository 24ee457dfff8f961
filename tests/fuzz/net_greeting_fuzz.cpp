// Fuzz target of the greeting reader and the probe answer: the input is what a server sent back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "network/net_connection.h"
#include "network/net_protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint8_t area[256] = {};
    const int n = static_cast<int>(size < 255 ? size : 255);
    if (n > 0)
        std::memcpy(area, data, static_cast<size_t>(n));
    const NetGreetingReply reply = net_read_greeting(area, 255, n);
    if (reply.recognised && (n < NET_SERVER_GREETING_TEXT + 1 || reply.version != area[NET_SERVER_GREETING_TEXT + 1]))
        std::abort();
    const int level = net_read_probe_answer(data, static_cast<int>(size), 7);
    if (level != 7 && level != 1 && level != NET_PROBE_ANSWER)
        std::abort();
    return 0;
}
