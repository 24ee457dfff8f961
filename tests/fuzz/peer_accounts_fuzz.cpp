// Fuzz target: the game server's accounts file parsed; every account read back has a hash and a bounded name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "peer_server/peer_accounts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 18))
        return 0;
    std::map<std::string, std::string> accounts;
    const XLoadStatus status = peer::parseAccounts(data, size, accounts);
    if (!status.ok())
        return 0;
    for (const auto& [name, hash] : accounts) {
        if (name.empty() || name.size() > peer::ACCOUNT_NAME_MAX || hash.empty() || hash.size() > 128)
            std::abort();
        for (unsigned char c : name)
            if (c < 0x20 || c == 0x7F)
                std::abort();
        if (hash.find(' ') != std::string::npos)
            std::abort();
    }
    return 0;
}
