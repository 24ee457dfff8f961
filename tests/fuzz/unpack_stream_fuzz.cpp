// Fuzz target: aciUnPackStream over a file of arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fixtures/tempdir.h"
#include "media/aci_packed_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    fixtures::TempFile file(data, size);
    if (!file.ok())
        return 0;
    XStream in(file.path().c_str(), XSTREAM_READ);
    std::vector<uint8_t> out;
    XLoadStatus s = aciUnPackStream(in, out);
    in.close();
    // A success holds exactly the declared size; a failure nothing.
    if (s.ok() ? (size < 6 || out.size() != (uint32_t(data[2]) | uint32_t(data[3]) << 8 | uint32_t(data[4]) << 16 |
                                             uint32_t(data[5]) << 24))
               : !out.empty())
        std::abort();
    return 0;
}
