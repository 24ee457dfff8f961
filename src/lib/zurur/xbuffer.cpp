// XBuffer operations and the shared integer-to-text conversion.
#include "lib/zurur/xbuffer.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "lib/zurur/xerrh.h"
#include "lib/zurur/xnumber_text.h"

namespace {
// Keeps text and raw bytes in one block with a single position, `offset`, shared by reading and
// writing, so a caller must reposition between the two. write calls makeRoom, which calls grow
// when space runs out; reads stop at `size`. Printing a number builds its digits in the shared
// conversionArea and appends them with put, while scanning parses at the position and moves past
// what it used.
const char kDigits[] = "0123456789abcdef";
// 63 characters of a number's text; room for a 64-digit binary long and its terminator.
char conversionArea[72];

// Produces the digits lowest first, so callers must reverse them; the do-while gives "0" for zero.
// The result points at the terminator, where a sign can still be added.
template <class U> char* unsignedDigits(U magnitude, char* out, unsigned radix) {
    int n = 0;
    do {
        out[n++] = kDigits[magnitude % radix];
        magnitude /= radix;
    } while (magnitude);
    out[n] = 0;
    return out + n;
}

void reverse(char* begin, char* end) {
    while (begin < --end) {
        char c = *begin;
        *begin++ = *end;
        *end = c;
    }
}

template <class S> char* signedToText(S value, char* out, int radix) {
    // kDigits has 16 symbols, radix 0 would divide by zero and radix 1 could loop without end, so
    // these give an empty text.
    if (radix < 2 || radix > 16) {
        out[0] = 0;
        return out;
    }
    using U = std::make_unsigned_t<S>;
    // Negating in the unsigned type also works for the smallest value: a 32-bit -2147483648
    // becomes 2147483648.
    U magnitude = value < 0 ? U(0) - U(value) : U(value);
    char* end = unsignedDigits(magnitude, out, radix);
    // The sign follows the reversed digits: -120 is built as "021-" and turned round to "-120".
    if (value < 0 && radix == 10) {
        *end++ = '-';
        *end = 0;
    }
    reverse(out, end);
    return out;
}
}  // namespace

char* int_to_text(int value, char* out, int radix) { return signedToText(value, out, radix); }
char* long_to_text(long value, char* out, int radix) { return signedToText(value, out, radix); }

char* ulong_to_text(unsigned long value, char* out, unsigned radix) {
    if (radix < 2 || radix > 16) {
        out[0] = 0;
        return out;
    }
    reverse(out, unsignedDigits(value, out, radix));
    return out;
}

char* str_upper(char* text) {
    if (!text)
        return nullptr;
    for (char* p = text; *p; ++p)
        *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    return text;
}

XBuffer::XBuffer(unsigned sz) : size(static_cast<int>(sz)), makeFree(1) {
    // A size of 0 still gets one byte, so the terminator has a place.
    buf = new char[sz ? sz : 1];
    buf[0] = 0;
}

// Borrowed memory: makeFree stays 0, so the destructor leaves the block to the caller, and its
// contents are kept.
XBuffer::XBuffer(void* memory, unsigned sz) : buf(static_cast<char*>(memory)), size(static_cast<int>(sz)) {}

XBuffer::~XBuffer() {
    if (makeFree)
        delete[] buf;
}

void XBuffer::grow() {
    // Beyond 0x3fffffff the doubled size would not fit an int; without automaticRealloc a full
    // buffer is fatal.
    if (!automaticRealloc || size > 0x3fffffff)
        xtErrorLog.abort("Out of XBuffer", 1, -1, nullptr);
    int newSize = size > 0 ? size * 2 : 16;
    char* grown = new char[newSize];
    if (size > 0)
        std::memcpy(grown, buf, size);
    // A borrowed block is left alone, and the buffer owns the new one from here on. Pointers taken
    // from address() earlier must be fetched again.
    if (makeFree)
        delete[] buf;
    buf = grown;
    size = newSize;
    makeFree = 1;
}

void XBuffer::makeRoom(unsigned length) {
    if (offset < 0)
        xtErrorLog.abort("Out of XBuffer", 1, -1, nullptr);
    // The >= keeps one byte free for the terminator: with size 256 and offset 250, 6 bytes reach
    // 256 and force growth to 512. The loop covers an offset set far past the end.
    while (static_cast<long long>(offset) + length >= static_cast<long long>(size))
        grow();
}

unsigned XBuffer::write(const void* data, unsigned length, int noTerminator) {
    makeRoom(length);
    if (length)
        std::memcpy(buf + offset, data, length);
    offset += length;
    if (!noTerminator)
        buf[offset] = 0;
    return length;
}

unsigned XBuffer::read(void* out, unsigned length) {
    unsigned avail = offset >= 0 && offset < size ? static_cast<unsigned>(size - offset) : 0;
    unsigned n = length < avail ? length : avail;
    if (n)
        std::memcpy(out, buf + offset, n);
    if (n < length)
        std::memset(static_cast<char*>(out) + n, 0, length - n);
    offset += n;
    return n;
}

void XBuffer::set(int value, int mode) {
    switch (mode) {
    case 0: offset = value; break;
    case 1: offset += value; break;
    case 2: offset = size - value; break;
    default: break;
    }
}

void XBuffer::fill(char value) {
    if (size > 0)
        std::memset(buf, value, size);
}

// The terminator is not counted in the offset, so "ab" followed by "cd" reads back as the one
// string "abcd".
XBuffer& XBuffer::put(const char* text) {
    if (text)
        write(text, static_cast<unsigned>(std::strlen(text)));
    return *this;
}

XBuffer& XBuffer::get(char* out, size_t outSize) {
    if (!out || outSize == 0)
        return *this;
    int i = offset;
    size_t n = 0;
    // Characters that do not fit are still stepped over: with outSize 4, "abcdef" yields "abc" and
    // the offset advances by 7.
    while (i >= 0 && i < size && buf[i]) {
        if (n + 1 < outSize)
            out[n++] = buf[i];
        ++i;
    }
    out[n] = 0;
    offset = i < size ? i + 1 : size;
    return *this;
}

// Moves the offset to the start of the match and returns 1, or leaves it and returns 0. Mode 1
// looks backward from the offset, mode 2 forward from the buffer's start, other modes forward from
// the offset. Repeating a forward search from the offset without moving on finds the same match.
int XBuffer::search(const char* text, int mode, int caseInsensitive) {
    if (!text)
        return 0;
    int n = static_cast<int>(std::strlen(text));
    if (n == 0 || size <= 0)
        return 0;
    auto same = [caseInsensitive](char a, char b) {
        if (caseInsensitive)
            return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
        return a == b;
    };
    auto matchAt = [&](int pos) {
        if (pos < 0 || pos + n > size || !same(buf[pos], text[0]))
            return false;
        for (int k = n - 1; k >= 1; --k)
            if (!same(buf[pos + k], text[k]))
                return false;
        return true;
    };
    if (mode == 1) {
        // The nearest candidate ends right at the offset: offset 10 and a 3-character text start
        // at 7. Zero bytes do not stop this direction.
        for (int pos = offset - n; pos >= 0; --pos)
            if (matchAt(pos)) {
                offset = pos;
                return 1;
            }
        return 0;
    }
    int start = mode == 2 ? 0 : offset;
    if (start < 0)
        return 0;
    for (int pos = start; pos < size && buf[pos]; ++pos)
        if (matchAt(pos)) {
            offset = pos;
            return 1;
        }
    return 0;
}

XBuffer& XBuffer::print(int value) { return put(int_to_text(value, conversionArea, radix)); }
XBuffer& XBuffer::print(long value) { return put(long_to_text(value, conversionArea, radix)); }
XBuffer& XBuffer::print(unsigned value) { return put(ulong_to_text(value, conversionArea, radix)); }
XBuffer& XBuffer::print(unsigned long value) { return put(ulong_to_text(value, conversionArea, radix)); }

XBuffer& XBuffer::print(double value) {
    // `digits` counts significant digits, not decimals: 8 prints 1234.56789 as 1234.5679.
    std::snprintf(conversionArea, 64, "%.*g", digits, value);
    return put(conversionArea);
}

XBuffer& XBuffer::print(long double value) {
    std::snprintf(conversionArea, 64, "%.*Lg", digits, value);
    return put(conversionArea);
}


template <class T> XBuffer& XBuffer::scanNumber(T& value) {
    // The parse runs on a terminated copy of at most 127 characters, so an unterminated buffer is never
    // read past its end; the blanks before the number are skipped in place first, however many there are.
    int avail = offset >= 0 && offset < size ? size - offset : 0;
    int blanks = 0;
    while (blanks < avail && buf[offset + blanks] && std::isspace(static_cast<unsigned char>(buf[offset + blanks])))
        ++blanks;
    char text[128];
    int n = avail - blanks < 127 ? avail - blanks : 127;
    if (n > 0)
        std::memcpy(text, buf + offset + blanks, n);
    text[n > 0 ? n : 0] = 0;
    // Blanks are consumed only together with a number: "  42" moves the offset by 4, while a
    // failed parse gives 0 and leaves it before the blanks.
    int used = xtParseNumber(text, value);
    if (used == 0)
        value = 0;
    else
        offset += blanks + used;
    return *this;
}

XBuffer& XBuffer::scan(char& v) { return scanNumber(v); }
XBuffer& XBuffer::scan(signed char& v) { return scanNumber(v); }
XBuffer& XBuffer::scan(unsigned char& v) { return scanNumber(v); }
XBuffer& XBuffer::scan(short& v) { return scanNumber(v); }
XBuffer& XBuffer::scan(unsigned short& v) { return scanNumber(v); }
XBuffer& XBuffer::scan(int& v) { return scanNumber(v); }
XBuffer& XBuffer::scan(unsigned& v) { return scanNumber(v); }
XBuffer& XBuffer::scan(long& v) { return scanNumber(v); }
XBuffer& XBuffer::scan(unsigned long& v) { return scanNumber(v); }
XBuffer& XBuffer::scan(float& v) { return scanNumber(v); }
XBuffer& XBuffer::scan(double& v) { return scanNumber(v); }
XBuffer& XBuffer::scan(long double& v) { return scanNumber(v); }
