// Fuzz target: the state record of a unit's second identifier read from a peer's body and written back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "lib/zurur/xbuffer.h"
#include "lib/zurur/xreader.h"
#include "units/unit_net.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    XReader in(data, size);
    TovrelUnitState s;
    const bool ok = s.read(in);
    if (ok != (size >= static_cast<size_t>(TovrelUnitState::SIZE))) std::abort();
    if (!ok) {
        if (in.remaining() != size) std::abort();
        return 0;
    }
    XBuffer out(64);
    s.write(out);
    if (out.tell() != TovrelUnitState::SIZE || std::memcmp(out.address(), data, TovrelUnitState::SIZE) != 0)
        std::abort();
    return 0;
}
