// Fuzz target of the byte RLE codec: hostile packed streams, and encode/decode round trips.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "terrain/rle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    // Two bytes of output length, then the packed stream, each in a block of exactly its size.
    int length = data[0] | data[1] << 8;
    int packedLength = static_cast<int>(size - 2);
    auto packed = std::make_unique<unsigned char[]>(packedLength ? packedLength : 1);
    std::memcpy(packed.get(), data + 2, packedLength);
    auto out = std::make_unique<unsigned char[]>(length ? length : 1);
    int rc = rleDecode(out.get(), length, packed.get(), packedLength);
    if (rc != RLE_OK && rc != RLE_SHORT_INPUT && rc != RLE_OVERRUN)
        std::abort();

    // The same bytes packed and unpacked again come back unchanged.
    unsigned char* encoded = nullptr;
    int encodedLength = rleEncode(data + 2, packedLength, &encoded);
    auto back = std::make_unique<unsigned char[]>(packedLength ? packedLength : 1);
    if (rleDecode(back.get(), packedLength, encoded, encodedLength) != RLE_OK ||
        std::memcmp(back.get(), data + 2, packedLength) != 0)
        std::abort();
    delete[] encoded;
    return 0;
}
