// XBuffer: an in-memory byte buffer with binary put/get and text print/scan, and integer-to-text conversion.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

char* int_to_text(int value, char* out, int radix);
char* long_to_text(long value, char* out, int radix);
char* ulong_to_text(unsigned long value, char* out, unsigned radix);
char* str_upper(char* text);

// Width of a value in the little-endian file and network formats: long types count as 4 bytes,
// long double as 12 (the 80-bit extended value and 2 padding bytes).
template <class T> constexpr unsigned xtBinaryWidth() {
    if constexpr (std::is_same_v<T, long double>) return 12;
    else if constexpr (std::is_same_v<T, long> || std::is_same_v<T, unsigned long>) return 4;
    else return sizeof(T);
}

// Encodes a value into its binary form (little-endian host order); `out` holds xtBinaryWidth<T>() bytes.
template <class T> inline void xtEncodeBinary(T value, unsigned char* out) {
    if constexpr (std::is_same_v<T, long double>) {
        std::memset(out, 0, 12);
        std::memcpy(out, &value, 10);
    } else if constexpr (std::is_same_v<T, long>) {
        int32_t v = static_cast<int32_t>(value);
        std::memcpy(out, &v, 4);
    } else if constexpr (std::is_same_v<T, unsigned long>) {
        uint32_t v = static_cast<uint32_t>(value);
        std::memcpy(out, &v, 4);
    } else {
        std::memcpy(out, &value, sizeof(T));
    }
}

template <class T> inline T xtDecodeBinary(const unsigned char* in) {
    if constexpr (std::is_same_v<T, long double>) {
        long double v = 0;
        std::memcpy(&v, in, 10);
        return v;
    } else if constexpr (std::is_same_v<T, long>) {
        int32_t v;
        std::memcpy(&v, in, 4);
        return v;
    } else if constexpr (std::is_same_v<T, unsigned long>) {
        uint32_t v;
        std::memcpy(&v, in, 4);
        return v;
    } else {
        T v;
        std::memcpy(&v, in, sizeof(T));
        return v;
    }
}

template <class T>
concept XNumber = std::is_arithmetic_v<T> && !std::is_same_v<T, bool>;

class XBuffer {
public:
    char* buf = nullptr;
    int size = 0;
    int offset = 0;
    int radix = 10;
    int digits = 8;
    int makeFree = 0;       // 1 when the buffer allocated `buf` itself
    int automaticRealloc = 0;

    explicit XBuffer(unsigned sz = 256);
    XBuffer(void* memory, unsigned sz);
    ~XBuffer();
    XBuffer(const XBuffer&) = delete;
    XBuffer& operator=(const XBuffer&) = delete;

    unsigned write(const void* data, unsigned length, int noTerminator = 0);
    // Copies up to `length` bytes; bytes past the end of the buffer read as 0. Returns the count really copied.
    unsigned read(void* out, unsigned length);
    void set(int value, int mode = 0);
    void grow();
    void fill(char value = 0);
    int search(const char* text, int mode = 0, int caseInsensitive = 0);

    char* address() { return buf; }
    int tell() const { return offset; }
    int length() const { return size; }
    operator char*() { return buf; }
    const char* operator()(int off) const { return buf + off; }
    void init() { offset = 0; if (buf && size > 0) buf[0] = 0; }

    XBuffer& put(const char* text);
    // Reads the NUL-terminated string at the read position into out[outSize] (cut to fit, always
    // terminated) and moves past the whole string and its terminator.
    XBuffer& get(char* out, size_t outSize);
    template <size_t N> XBuffer& get(char (&out)[N]) { return get(out, N); }
    XBuffer& operator<(const char* text) { return put(text); }
    template <size_t N> XBuffer& operator>(char (&out)[N]) { return get(out, N); }

    template <XNumber T> XBuffer& put(T value) {
        constexpr unsigned w = xtBinaryWidth<T>();
        // One compare in the common case; a negative offset reads as a huge one and goes the slow way.
        if (static_cast<unsigned long long>(static_cast<unsigned>(offset)) + w >= static_cast<unsigned>(size))
            makeRoom(w);
        xtEncodeBinary<T>(value, reinterpret_cast<unsigned char*>(buf + offset));
        offset += w;
        return *this;
    }
    template <XNumber T> XBuffer& get(T& value) {
        constexpr unsigned w = xtBinaryWidth<T>();
        unsigned char tmp[16] = {};
        read(tmp, w);
        value = xtDecodeBinary<T>(tmp);
        return *this;
    }
    template <XNumber T> XBuffer& operator<(T value) { return put(value); }
    template <XNumber T> XBuffer& operator>(T& value) { return get(value); }

    XBuffer& print(int value);
    XBuffer& print(long value);
    XBuffer& print(unsigned value);
    XBuffer& print(unsigned long value);
    XBuffer& print(char value) { return print(static_cast<int>(value)); }
    XBuffer& print(signed char value) { return print(static_cast<int>(value)); }
    XBuffer& print(unsigned char value) { return print(static_cast<int>(value)); }
    XBuffer& print(short value) { return print(static_cast<int>(value)); }
    XBuffer& print(unsigned short value) { return print(static_cast<int>(value)); }
    XBuffer& print(double value);
    XBuffer& print(float value) { return print(static_cast<double>(value)); }
    XBuffer& print(long double value);
    XBuffer& print(const char* text) { return put(text); }
    template <class T> XBuffer& operator<=(T value) { return print(value); }

    XBuffer& scan(char& value);
    XBuffer& scan(signed char& value);
    XBuffer& scan(unsigned char& value);
    XBuffer& scan(short& value);
    XBuffer& scan(unsigned short& value);
    XBuffer& scan(int& value);
    XBuffer& scan(unsigned& value);
    XBuffer& scan(long& value);
    XBuffer& scan(unsigned long& value);
    XBuffer& scan(float& value);
    XBuffer& scan(double& value);
    XBuffer& scan(long double& value);
    template <class T> XBuffer& operator>=(T& value) { return scan(value); }

private:
    // Grows until `length` more bytes and the one free byte fit at `offset`; a negative offset is fatal.
    void makeRoom(unsigned length);
    // Parses a number at `offset` from a bounded, terminated copy; returns the characters consumed.
    template <class T> XBuffer& scanNumber(T& value);
};
