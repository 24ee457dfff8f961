// Fuzz target of the attach reply's reader: the input is the reply's body from a server.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "lib/zurur/xreader.h"
#include "network/net_connection.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    XReader in(data, size);
    NetAttachReply reply;
    const bool whole = net_read_attach_reply(in, reply);
    if (in.tell() > size)
        std::abort();
    if (whole) {
        // 4 + 1 + 4 + 1 + 16 * 2 bytes read, a client number an identifier can carry.
        if (size < 42 || in.tell() != 42 || reply.clientId < 1 || reply.clientId > 31)
            std::abort();
        for (int32_t v : reply.table)
            if (v < 0 || v > 0xFFFF)
                std::abort();
        if (reply.configured < 0 || reply.configured > 255)
            std::abort();
    } else if (size >= 42 && reply.clientId >= 1 && reply.clientId <= 31) {
        std::abort();
    }
    return 0;
}
