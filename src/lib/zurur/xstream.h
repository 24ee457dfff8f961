// XStream: the buffered binary file stream with little-endian put/get and text print/scan of numbers.
#pragma once

#include <cstdio>
#include <string>

#include "lib/zurur/xbuffer.h"

enum XStreamFlags {
    XSTREAM_READ = 1,
    XSTREAM_WRITE = 2,
    XSTREAM_APPEND = 8,
};

enum XStreamSeek {
    XS_BEG = 0,
    XS_CUR = 1,
    XS_END = 2,
};

class XStream {
public:
    FILE* handler = nullptr;
    int pos = 0;
    int eof = 1;
    int ErrHUsed = 1;      // nonzero: open and size failures are fatal
    std::string fname;
    int radix = 10;
    int digits = 8;
    std::string lastOpenAttempt;
    // Set when a write did not reach the file (disk full, closed or failed stream); cleared by open.
    int writeFailed = 0;

    explicit XStream(int errorCheck = 1);
    XStream(const char* name, unsigned flags, int errorCheck = 1);
    ~XStream();
    XStream(const XStream&) = delete;
    XStream& operator=(const XStream&) = delete;

    int open(const char* name, unsigned flags = XSTREAM_READ);
    void close();
    unsigned read(void* buffer, unsigned length);
    // Writes `length` bytes; returns the count that reached the stream (less than `length` on failure).
    unsigned write(const void* data, unsigned length);
    int size();
    int seek(int offset, int origin);
    void flush();
    int tell() const { return pos; }
    int isOpen() const { return handler != nullptr; }
    const char* GetFileName() const { return fname.c_str(); }

    XStream& put(const char* text);
    // Reads as many bytes as the buffer's current string length holds (at most outSize - 1); adds no
    // terminator, except that a buffer without one within outSize gets it at out[outSize - 1].
    XStream& get(char* out, size_t outSize);
    template <size_t N> XStream& get(char (&out)[N]) { return get(out, N); }

    template <XNumber T> XStream& put(T value) {
        unsigned char tmp[16];
        xtEncodeBinary<T>(value, tmp);
        write(tmp, xtBinaryWidth<T>());
        return *this;
    }
    template <XNumber T> XStream& get(T& value) {
        unsigned char tmp[16] = {};
        if (read(tmp, xtBinaryWidth<T>()) == xtBinaryWidth<T>())
            value = xtDecodeBinary<T>(tmp);
        return *this;
    }
    template <XNumber T> XStream& operator<(T value) { return put(value); }
    template <XNumber T> XStream& operator>(T& value) { return get(value); }
    XStream& operator<(const char* text) { return put(text); }

    XStream& print(int value);
    XStream& print(long value);
    XStream& print(unsigned value);
    XStream& print(unsigned long value);
    XStream& print(char value) { return print(static_cast<int>(value)); }
    XStream& print(signed char value) { return print(static_cast<int>(value)); }
    XStream& print(unsigned char value) { return print(static_cast<int>(value)); }
    XStream& print(short value) { return print(static_cast<int>(value)); }
    XStream& print(unsigned short value) { return print(static_cast<int>(value)); }
    XStream& print(double value);
    XStream& print(float value) { return print(static_cast<double>(value)); }
    XStream& print(long double value);
    XStream& print(const char* text) { return put(text); }
    template <class T> XStream& operator<=(T value) { return print(value); }

    XStream& scan(char& value);
    XStream& scan(signed char& value);
    XStream& scan(unsigned char& value);
    XStream& scan(short& value);
    XStream& scan(unsigned short& value);
    XStream& scan(int& value);
    XStream& scan(unsigned& value);
    XStream& scan(long& value);
    XStream& scan(unsigned long& value);
    XStream& scan(float& value);
    XStream& scan(double& value);
    XStream& scan(long double& value);
    template <class T> XStream& operator>=(T& value) { return scan(value); }

private:
    // Text of a number: up to 63 characters read or formed, then the blank and the terminator a scan adds
    // (and room for a 64-digit binary long).
    char convBuf[72];
    template <class T> XStream& scanNumber(T& value, int maxChars);
};
