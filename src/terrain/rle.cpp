// Byte run-length codec.
#include "terrain/rle.h"

#include <cstring>
#include <vector>

// Alternates runs of at least two equal bytes with literals: 5 5 5 7 packs to 02 05 80 07.
int rleEncode(const unsigned char* data, int length, unsigned char** out) {
    std::vector<unsigned char> work;
    // Only a starting capacity: short literals mixed with pairs can need more (a b b takes 4
    // bytes), and the vector then grows.
    work.reserve(length > 0 ? static_cast<size_t>(length) + length / 127 + 2 : 1);
    int k = 0;
    while (k < length) {
        if (k + 1 < length && data[k + 1] == data[k]) {
            int n = 2;
            // Stops at 128 so that n - 1 stays within 0x7F; a longer run continues under a new
            // control byte.
            while (n < 128 && k + n < length && data[k + n] == data[k])
                ++n;
            work.push_back(static_cast<unsigned char>(n - 1));
            work.push_back(data[k]);
            k += n;
        } else {
            int start = k;
            int n = 1;
            ++k;
            // A literal ends before the first byte that equals the byte after it (the next run's start).
            while (k < length && n < 127 && !(k + 1 < length && data[k + 1] == data[k])) {
                ++n;
                ++k;
            }
            // With n from 1 to 127 this gives 0x80 to 0xFE, clear of the run codes.
            work.push_back(static_cast<unsigned char>(127 + n));
            work.insert(work.end(), data + start, data + start + n);
        }
    }
    int packed = static_cast<int>(work.size());
    *out = new unsigned char[packed];
    if (packed)
        std::memcpy(*out, work.data(), packed);
    return packed;
}

int rleDecode(unsigned char* out, int length, const unsigned char* packed, int packedLength) {
    int written = 0, pos = 0;
    while (written < length) {
        if (pos >= packedLength)
            return RLE_SHORT_INPUT;
        int c = packed[pos++];
        int room = length - written;
        if (c < 0x80) {
            if (pos >= packedLength)
                return RLE_SHORT_INPUT;
            int n = c + 1;
            // Clipped to the room left, so the part that fits is written before the overrun is
            // reported.
            std::memset(out + written, packed[pos++], n < room ? n : room);
            if (n > room)
                return RLE_OVERRUN;
            written += n;
        } else {
            int n = c - 127;
            int avail = packedLength - pos;
            int copy = n < room ? n : room;
            if (copy > avail)
                copy = avail;
            std::memcpy(out + written, packed + pos, copy);
            // Short input wins only if the bytes run out before the output fills: for 0x84 (5
            // literals) with room 3, 2 bytes left is short input, 3 an overrun.
            if (n > avail && avail < room)
                return RLE_SHORT_INPUT;
            if (n > room)
                return RLE_OVERRUN;
            pos += n;
            written += n;
        }
    }
    // Packed bytes left over once the output is full are ignored.
    return RLE_OK;
}
