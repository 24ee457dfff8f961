// Fuzz target of the in-game menu's script loader: an arbitrary token stream as a plain compiled menu script,
// loaded and freed; a failed load leaves no dispatcher, a loaded one has one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fixtures/scb_writer.h"
#include "interface/acs_engine.h"
#include "interface/acs_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    const std::vector<uint8_t> tokens(data, data + size);
    const XLoadStatus s = acsLoadScriptBytes("fuzz.scb", fixtures::scbFile(tokens, false));
    if (s.ok() != (aciScreenDispatcherPtr != nullptr) || (!s.ok() && !s.message)) std::abort();
    acsFreeScript();
    return 0;
}
