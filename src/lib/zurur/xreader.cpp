// The bounded little-endian reader and the fatal path of a failed load status.
#include "lib/zurur/xreader.h"

#include <cstdio>
#include <cstring>
#include <limits>

#include "lib/zurur/xerrh.h"

// Decodes outside data from memory that the caller keeps alive: the integer reads go through
// little(), the float reads reuse the integer ones, and span() hands out pointers into that same
// memory. The reads share one position and one sticky failure flag, which no method clears. A read
// that runs out of data also moves the position to the end, so later reads give zeros, while
// fits() can fail without moving it. A loader reports the outcome as an XLoadStatus, and
// xtAbortOnFailure makes a failed one fatal.
void xtAbortOnFailure(const XLoadStatus& status) {
    if (status.ok())
        return;
    xtErrorLog.abort(status.message, status.code, status.value,
                     status.hasSubject ? status.subject.c_str() : nullptr);
}

bool XReader::seek(size_t offset) {
    if (offset > len) {
        bad = true;
        at = len;
        return false;
    }
    at = offset;
    return true;
}

bool XReader::skip(size_t n) {
    if (n > remaining()) {
        bad = true;
        at = len;
        return false;
    }
    at += n;
    return true;
}

// The lowest byte comes first on every machine: the bytes 0x34 0x12 read with width 2 give 0x1234.
// Each byte is widened to 64 bits before its shift, because shifting an int by 32 or more is
// undefined.
uint64_t XReader::little(int width) {
    if (remaining() < static_cast<size_t>(width)) {
        bad = true;
        at = len;
        return 0;
    }
    uint64_t v = 0;
    for (int i = 0; i < width; ++i)
        v |= static_cast<uint64_t>(base[at + i]) << (8 * i);
    at += width;
    return v;
}

uint8_t XReader::u8() { return static_cast<uint8_t>(little(1)); }
uint16_t XReader::u16() { return static_cast<uint16_t>(little(2)); }
uint32_t XReader::u32() { return static_cast<uint32_t>(little(4)); }
uint64_t XReader::u64() { return little(8); }

float XReader::f32() {
    uint32_t bits = u32();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

double XReader::f64() {
    uint64_t bits = u64();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

bool XReader::bytes(void* out, size_t n) {
    size_t have = n <= remaining() ? n : remaining();
    if (have)
        std::memcpy(out, base + at, have);
    if (have < n) {
        std::memset(static_cast<uint8_t*>(out) + have, 0, n - have);
        bad = true;
    }
    at += have;
    return have == n;
}

const uint8_t* XReader::span(size_t n) {
    if (n > remaining()) {
        bad = true;
        at = len;
        return nullptr;
    }
    const uint8_t* p = base + at;
    at += n;
    return p;
}

std::string XReader::fixedString(size_t n) {
    // The position moves past all n bytes even when the text ends early, so the next field stays
    // aligned.
    const uint8_t* p = span(n);
    if (!p)
        return {};
    size_t k = 0;
    while (k < n && p[k])
        ++k;
    return std::string(reinterpret_cast<const char*>(p), k);
}

bool XReader::fixedString(char* out, size_t outSize, size_t n) {
    std::string s = fixedString(n);
    if (outSize == 0)
        return !bad;
    size_t k = s.size() < outSize - 1 ? s.size() : outSize - 1;
    std::memcpy(out, s.data(), k);
    out[k] = 0;
    return !bad;
}

bool XReader::fits(int64_t count, size_t elemSize) {
    if (count < 0) {
        bad = true;
        return false;
    }
    // Dividing avoids a product that could overflow: with 10 bytes left and 4 per element, 10 / 4
    // is 2, so a count of 3 fails.
    if (elemSize != 0 && static_cast<uint64_t>(count) > remaining() / elemSize) {
        bad = true;
        return false;
    }
    return true;
}

uint32_t XReader::count32(uint32_t maxCount, size_t elemSize) {
    uint32_t n = u32();
    if (bad || n > maxCount || !fits(n, elemSize)) {
        bad = true;
        return 0;
    }
    return n;
}

bool xtReadWholeFile(const char* name, std::vector<uint8_t>& out, size_t maxSize) {
    out.clear();
    if (!name)
        return false;
    FILE* f = std::fopen(name, "rb");
    if (!f)
        return false;
    bool good = std::fseek(f, 0, SEEK_END) == 0;
    long size = good ? std::ftell(f) : -1;
    if (size < 0 || static_cast<unsigned long>(size) > maxSize || std::fseek(f, 0, SEEK_SET) != 0) {
        std::fclose(f);
        return false;
    }
    out.resize(static_cast<size_t>(size));
    // An empty file succeeds with an empty `out`; a short read is a failure and drops what was
    // read.
    size_t got = size ? std::fread(out.data(), 1, out.size(), f) : 0;
    std::fclose(f);
    if (got != out.size()) {
        out.clear();
        return false;
    }
    return true;
}
